// SPDX-License-Identifier: GPL-3.0-or-later
// One entry of a service's table of drivers, as a media library lists its
// audio and video drivers: the driver's name on the command line, a line
// that describes it, the time it runs in, whether it can run here, and
// what makes it. Each service keeps its drivers in one table, in the
// order its default is looked for; a new driver is one entry there and
// one file that makes it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zorave::app {

// The time a driver's devices run in. A window and an audio driver run
// together only when their times agree.
enum class DriverTime {
  kReal,     // the machine's clock
  kVirtual,  // the virtual clock, which runs only while the program sleeps
  kEither,   // takes no time at all (sound that plays at once), so goes with either
};

inline bool times_agree(DriverTime a, DriverTime b) {
  return a == b || a == DriverTime::kEither || b == DriverTime::kEither;
}

template <typename Make>
struct Driver {
  std::string_view name;         // --SERVICE=NAME
  std::string_view description;  // what --help says of it
  DriverTime time;
  // Used only when named: never a default.
  bool named_only;
  // Whether it can run on this machine; asked only of a default.
  bool (*available)();
  Make* make;
};

inline bool always_available() {
  return true;
}

template <typename Make>
using DriverTable = std::span<const Driver<Make>* const>;

// The entry of `name`, or nullptr.
template <typename Make>
const Driver<Make>* find_driver(DriverTable<Make> table, std::string_view name) {
  for (const Driver<Make>* driver : table) {
    if (driver->name == name) return driver;
  }
  return nullptr;
}

// The names of a table's drivers, in its order.
template <typename Make>
std::vector<std::string_view> driver_names(DriverTable<Make> table) {
  std::vector<std::string_view> names;
  for (const Driver<Make>* driver : table) names.push_back(driver->name);
  return names;
}

// The drivers a default is chosen from, in order: those not kept for
// being named, that can run here and whose time agrees with `time`.
template <typename Make>
std::vector<const Driver<Make>*> default_candidates(DriverTable<Make> table, DriverTime time) {
  std::vector<const Driver<Make>*> candidates;
  for (const Driver<Make>* driver : table) {
    if (!driver->named_only && times_agree(driver->time, time) && driver->available()) {
      candidates.push_back(driver);
    }
  }
  return candidates;
}

}  // namespace zorave::app
