// SPDX-License-Identifier: GPL-3.0-or-later
// The braille display "virtual": a display of 40 cells that records what
// it shows and whose keys a test presses.
#include "app/drivers/braille_drivers.h"
#include "platform/virtual/virtual_braille.h"

namespace zorave::app {
namespace {

std::unique_ptr<platform::BrailleDisplay> make(const BrailleRequest& request) {
  return std::make_unique<platform::VirtualBrailleDisplay>(request.platform.events);
}

}  // namespace

extern const BrailleDriver kVirtualBraille{
    .name = "virtual",
    .description = "a recorded display of 40 cells",
    .time = DriverTime::kEither,
    .named_only = true,
    .available = always_available,
    .make = make,
};

}  // namespace zorave::app
