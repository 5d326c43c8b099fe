// SPDX-License-Identifier: GPL-3.0-or-later
// The window drivers: each makes a whole platform around its window (the
// virtual one with the virtual machine's services; the others with the
// POSIX files, settings, shell, shared libraries and registry, and the
// window's own message box), over the audio driver it is given.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "app/drivers/driver.h"
#include "config/configuration.h"
#include "platform/audio_driver.h"
#include "platform/platform.h"
#include "platform/second_keys.h"

namespace zorave::app {

// A platform and everything it is made of, kept alive together.
class PlatformParts {
 public:
  virtual ~PlatformParts() = default;
  virtual platform::Platform& platform() = 0;
};

// What a window driver is made with.
struct WindowRequest {
  const CommandLine& line;
  // The audio driver; empty for the window's own (the virtual window's).
  platform::MakeAudioDriver audio;
};

// The platform, or nothing with a one-line message in `error`.
using MakeWindow = std::unique_ptr<PlatformParts>(const WindowRequest& request, std::string& error);
using WindowDriver = Driver<MakeWindow>;

inline constexpr std::string_view kWindowService = "window";
// What --help says of the default (each platform's table says it).
extern const std::string_view kWindowDefault;

// Every window driver built for this platform, in the table file of the
// platform; the default is the first that can run here and opens.
DriverTable<MakeWindow> window_drivers();

template <typename Kind>
class HeldParts final : public PlatformParts {
 public:
  explicit HeldParts(std::unique_ptr<Kind> kind) : kind_(std::move(kind)) {}
  platform::Platform& platform() override { return kind_->platform(); }

 private:
  std::unique_ptr<Kind> kind_;
};

template <typename Kind>
std::unique_ptr<PlatformParts> hold(std::unique_ptr<Kind> kind) {
  return std::make_unique<HeldParts<Kind>>(std::move(kind));
}

// Every keyboard (the desktop's, the terminal's and the key scripts') takes
// the second combinations of the keys the desktop keeps, as the settings
// name them.
template <typename Kind>
std::unique_ptr<Kind> with_second_keys(std::unique_ptr<Kind> kind) {
  kind->set_second_keys(
      platform::SecondKeys::read(kind->platform().profile, config::kSettingsFileName));
  return kind;
}

}  // namespace zorave::app
