// SPDX-License-Identifier: GPL-3.0-or-later
// The window drivers on Windows: the console window of the desktop (the
// default), the simulation and no window.
#include "app/drivers/window_drivers.h"

namespace zorave::app {

extern const std::string_view kWindowDefault = "win32";

// Each is defined in the file of its driver.
extern const WindowDriver kWin32Window;
extern const WindowDriver kVirtualWindow;
extern const WindowDriver kNoWindow;

namespace {

constexpr const WindowDriver* kWindowDrivers[] = {
    &kWin32Window,
    &kVirtualWindow,
    &kNoWindow,
};

}  // namespace

DriverTable<MakeWindow> window_drivers() {
  return kWindowDrivers;
}

}  // namespace zorave::app
