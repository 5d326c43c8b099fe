// SPDX-License-Identifier: GPL-3.0-or-later
// The window "sdl": SDL2's window on a display, with its keyboard.
#include "app/drivers/window_drivers.h"
#include "platform/sdl/sdl_platform.h"

namespace zorave::app {
namespace {

std::unique_ptr<PlatformParts> make(const WindowRequest& request, std::string& error) {
  auto sdl = platform::SdlPlatform::open(request.audio);
  if (sdl == nullptr) {
    error = "no window can be opened (--window=sdl)";
    return nullptr;
  }
  return hold(with_second_keys(std::move(sdl)));
}

}  // namespace

extern const WindowDriver kSdlWindow{
    .name = "sdl",
    .description = "a window",
    .time = DriverTime::kReal,
    .named_only = false,
    .available = platform::sdl_display_available,
    .make = make,
};

}  // namespace zorave::app
