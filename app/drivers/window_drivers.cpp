#include "app/drivers/window_drivers.h"

namespace zorave::app {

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
