// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/system_clock.h"

#include <ctime>

namespace zorave::platform {
namespace {

// Measures elapsed time on the monotonic clock from the moment the object is built, so setting the
// machine's clock does not disturb it; the local time is read from the real-time clock at each
// call.
uint64_t monotonic_now_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

}  // namespace

SystemClock::SystemClock() : start_ms_(monotonic_now_ms()) {}

void SystemClock::sleep(uint32_t milliseconds) {
  timespec wanted{static_cast<time_t>(milliseconds / 1000),
                  static_cast<long>(milliseconds % 1000) * 1000000L};
  // nanosleep leaves the time not yet slept in its second argument, so a sleep interrupted by a
  // signal goes on for the rest.
  while (nanosleep(&wanted, &wanted) != 0) {
  }
}

uint64_t SystemClock::elapsed_ms() const {
  return monotonic_now_ms() - start_ms_;
}

DateTime SystemClock::local_time() const {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm parts{};
  localtime_r(&now.tv_sec, &parts);
  // tm counts years from 1900 and months from 0.
  return DateTime{parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday,        parts.tm_wday,
                  parts.tm_hour,        parts.tm_min,
                  parts.tm_sec,         static_cast<int>(now.tv_nsec / 1000000)};
}

}  // namespace zorave::platform
