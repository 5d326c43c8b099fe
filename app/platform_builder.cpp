// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/platform_builder.h"

#include "app/drivers/audio_drivers.h"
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
      return std::make_unique<BuiltPlatform>(std::move(parts), synthesis_in(driver->time));
    }
    error = failure;
  }
  return nullptr;
}

}  // namespace zorave::app
