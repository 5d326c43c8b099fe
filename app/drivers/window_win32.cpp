// SPDX-License-Identifier: GPL-3.0-or-later
// The window "win32": the console window of the Windows desktop, with its
// keyboard, over the audio driver the request gives.
#include "app/drivers/window_drivers.h"
#include "platform/win32/win32_platform.h"

namespace zorave::app {
namespace {

std::unique_ptr<PlatformParts> make(const WindowRequest& request, std::string&) {
  return hold(with_second_keys(std::make_unique<platform::Win32Platform>(request.audio)));
}

}  // namespace

extern const WindowDriver kWin32Window{
    .name = "win32",
    .description = "the Windows console window",
    .time = DriverTime::kReal,
    .named_only = false,
    .available = always_available,
    .make = make,
};

}  // namespace zorave::app
