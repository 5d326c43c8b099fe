// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/drivers/services.h"

#include "app/drivers/audio_drivers.h"
#include "app/drivers/braille_drivers.h"
#include "app/drivers/window_drivers.h"

namespace zorave::app {
namespace {

template <typename Make>
std::vector<DriverInfo> infos(DriverTable<Make> table) {
  std::vector<DriverInfo> drivers;
  for (const Driver<Make>* driver : table) drivers.push_back({driver->name, driver->description});
  return drivers;
}

// "--S=a", "--S=a or --S=b", "--S=a, --S=b or --S=c": the drivers of
// `table` whose time agrees with `time`.
template <typename Make>
std::string alternatives(std::string_view service, DriverTable<Make> table, DriverTime time) {
  std::vector<std::string> options;
  for (const Driver<Make>* driver : table) {
    if (times_agree(driver->time, time)) {
      options.push_back("--" + std::string(service) + "=" + std::string(driver->name));
    }
  }
  std::string text;
  for (size_t k = 0; k < options.size(); ++k) {
    if (k > 0) text += k + 1 == options.size() ? " or " : ", ";
    text += options[k];
  }
  return text;
}

// The time of the windows chosen by default.
DriverTime default_window_time() {
  for (const WindowDriver* driver : window_drivers()) {
    if (!driver->named_only) return driver->time;
  }
  return DriverTime::kReal;
}

}  // namespace

std::vector<ChoosableService> choosable_services() {
  return {
      {kWindowService, infos(window_drivers()), kWindowDefault},
      {kAudioService, infos(audio_drivers()), {}},
      {kBrailleService, infos(braille_drivers()), kBrailleDefault},
  };
}

std::string time_disagreement(std::string_view window, std::string_view audio) {
  const WindowDriver* window_driver = find_driver(window_drivers(), window);
  const AudioDriver* audio_driver = find_driver(audio_drivers(), audio);
  // The default audio is one whose time agrees with the window's.
  if (audio_driver == nullptr) return "";
  const DriverTime window_time =
      window_driver != nullptr ? window_driver->time : default_window_time();
  if (times_agree(window_time, audio_driver->time)) return "";
  // A window of a time of its own names what it takes; else the audio of
  // a time of its own names the windows it needs.
  if (window_driver != nullptr && window_time != default_window_time()) {
    return "--" + std::string(kWindowService) + "=" + std::string(window) + " takes " +
           alternatives(kAudioService, audio_drivers(), window_time);
  }
  return "--" + std::string(kAudioService) + "=" + std::string(audio) + " works only with " +
         alternatives(kWindowService, window_drivers(), audio_driver->time);
}

}  // namespace zorave::app
