// SPDX-License-Identifier: GPL-3.0-or-later
// The window "none": draws nothing and reads no keys, for programs that
// only make sound.
#include "app/drivers/window_drivers.h"
#include "platform/no_window.h"

namespace zorave::app {
namespace {

std::unique_ptr<PlatformParts> make(const WindowRequest& request, std::string&) {
  return hold(std::make_unique<platform::NoWindowPlatform>(request.audio));
}

}  // namespace

extern const WindowDriver kNoWindow{
    .name = "none",
    .description = "no window and no keys",
    .time = DriverTime::kReal,
    .named_only = true,
    .available = always_available,
    .make = make,
};

}  // namespace zorave::app
