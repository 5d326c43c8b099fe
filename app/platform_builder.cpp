// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/platform_builder.h"

#include <cstdio>

#include "app/drivers/audio_drivers.h"
#include "app/drivers/braille_drivers.h"
#include "app/drivers/services.h"

namespace zorave::app {
namespace {

// The windows to try in order: the one named, or the defaults.
std::vector<const WindowDriver*> windows_to_try(const std::string& name) {
  if (name.empty()) return default_candidates(window_drivers(), DriverTime::kEither);
  const WindowDriver* named = find_driver(window_drivers(), name);
  if (named == nullptr) return {};
  return {named};
}

// The audio named, or the default one for the window's time.
const AudioDriver* audio_for(const std::string& name, DriverTime window_time) {
  if (!name.empty()) return find_driver(audio_drivers(), name);
  const std::vector<const AudioDriver*> candidates =
      default_candidates(audio_drivers(), window_time);
  return candidates.empty() ? nullptr : candidates.front();
}

// Why no window was tried: the one named is unknown, or this platform has
// no window that opens unless it is named.
std::string no_window_error(const std::string& name) {
  if (!name.empty()) return "unknown driver --window=" + name;
  std::string names;
  for (const std::string_view driver : driver_names(window_drivers())) {
    names += (names.empty() ? "" : ", ") + std::string(driver);
  }
  return "no window opens here unless it is named: --window=DRIVER (" + names + ")";
}

platform::speech::Synthesis synthesis_in(DriverTime time) {
  return time == DriverTime::kVirtual ? platform::speech::Synthesis::kInline
                                      : platform::speech::Synthesis::kWorkerThread;
}

// The first default display that answers; nullptr when none does.
std::unique_ptr<platform::BrailleDisplay> default_braille(const BrailleRequest& request,
                                                          DriverTime time) {
  for (const BrailleDriver* driver : default_candidates(braille_drivers(), time)) {
    std::unique_ptr<platform::BrailleDisplay> display = driver->make(request);
    if (display == nullptr || display->connect()) return display;
  }
  return nullptr;
}

// The display of the named driver, the settings' or the default one. A
// display named is kept even while it does not answer: it is tried again.
bool choose_braille(const CommandLine& line, const WindowDriver& window, BuiltPlatform& built,
                    std::string& error) {
  platform::Platform& platform = built.platform();
  const BrailleSettings settings = read_braille_settings(platform.profile);
  const BrailleRequest request{platform, settings};
  const std::string named = line.driver(kBrailleService);
  if (const BrailleDriver* driver = find_driver(braille_drivers(), named)) {
    if (!times_agree(driver->time, window.time)) {
      error = "--" + std::string(kBrailleService) + "=" + named + " does not go with --" +
              std::string(kWindowService) + "=" + std::string(window.name);
      return false;
    }
    built.set_braille(driver->make(request));
    return true;
  }
  const BrailleDriver* set = find_driver(braille_drivers(), settings.device);
  if (set == nullptr && !settings.device.empty()) {
    std::fprintf(stderr,
                 "%s: unknown braille display DISPOSITIVO=%s in [BRAILLE]; using the default\n",
                 platform.process.program_name().c_str(), settings.device.c_str());
  }
  // A display the settings name that cannot go with this window (the
  // simulation's, say) gives way to the default.
  if (set != nullptr && times_agree(set->time, window.time)) {
    built.set_braille(set->make(request));
  } else if (window.name != "none") {
    built.set_braille(default_braille(request, window.time));
  }
  return true;
}

}  // namespace

std::unique_ptr<BuiltPlatform> build_platform(const CommandLine& line, std::string& error) {
  const std::string window = line.driver(kWindowService);
  const std::string audio = line.driver(kAudioService);
  if (std::string disagreement = time_disagreement(window, audio); !disagreement.empty()) {
    error = std::move(disagreement);
    return nullptr;
  }
  const std::vector<const WindowDriver*> windows = windows_to_try(window);
  if (windows.empty()) error = no_window_error(window);
  // A default that cannot be opened gives way to the next.
  for (const WindowDriver* driver : windows) {
    const AudioDriver* sound = audio_for(audio, driver->time);
    if (sound == nullptr) {
      error = "unknown driver --audio=" + audio;
      return nullptr;
    }
    std::string failure;
    if (auto parts = driver->make({line, sound->make()}, failure)) {
      auto built = std::make_unique<BuiltPlatform>(std::move(parts), synthesis_in(driver->time));
      if (!choose_braille(line, *driver, *built, error)) return nullptr;
      return built;
    }
    error = failure;
  }
  return nullptr;
}

}  // namespace zorave::app
