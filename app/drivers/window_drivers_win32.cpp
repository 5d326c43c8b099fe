// SPDX-License-Identifier: GPL-3.0-or-later
// The window drivers on Windows: the simulation and no window (the
// desktop's own window is not among them yet).
#include "app/drivers/window_drivers.h"

namespace zorave::app {

extern const std::string_view kWindowDefault = "none (name one)";

// Each is defined in the file of its driver.
extern const WindowDriver kVirtualWindow;
extern const WindowDriver kNoWindow;

namespace {

constexpr const WindowDriver* kWindowDrivers[] = {
    &kVirtualWindow,
    &kNoWindow,
};

}  // namespace

DriverTable<MakeWindow> window_drivers() {
  return kWindowDrivers;
}

}  // namespace zorave::app
