// SPDX-License-Identifier: GPL-3.0-or-later
// The braille display drivers on Windows: the simulation and no display.
#include "app/drivers/braille_drivers.h"

namespace zorave::app {

extern const std::string_view kBrailleDefault = "none";

// Each is defined in the file of its driver.
extern const BrailleDriver kVirtualBraille;
extern const BrailleDriver kNoBraille;

namespace {

constexpr const BrailleDriver* kBrailleDrivers[] = {
    &kVirtualBraille,
    &kNoBraille,
};

}  // namespace

DriverTable<MakeBraille> braille_drivers() {
  return kBrailleDrivers;
}

}  // namespace zorave::app
