// SPDX-License-Identifier: GPL-3.0-or-later
// The window drivers on POSIX.
#include "app/drivers/window_drivers.h"

namespace zorave::app {

extern const std::string_view kWindowDefault = "sdl with a display, else terminal";

// Each is defined in the file of its driver.
extern const WindowDriver kSdlWindow;
extern const WindowDriver kTerminalWindow;
extern const WindowDriver kVirtualWindow;
extern const WindowDriver kNoWindow;

namespace {

constexpr const WindowDriver* kWindowDrivers[] = {
    &kSdlWindow,
    &kTerminalWindow,
    &kVirtualWindow,
    &kNoWindow,
};

}  // namespace

DriverTable<MakeWindow> window_drivers() {
  return kWindowDrivers;
}

}  // namespace zorave::app
