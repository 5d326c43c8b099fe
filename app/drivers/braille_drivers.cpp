// SPDX-License-Identifier: GPL-3.0-or-later
// The braille display drivers on POSIX.
#include "app/drivers/braille_drivers.h"

namespace zorave::app {

extern const std::string_view kBrailleDefault = "brlapi when a BRLTTY server answers, else none";

// Each is defined in the file of its driver.
extern const BrailleDriver kBrlapiBraille;
extern const BrailleDriver kVirtualBraille;
extern const BrailleDriver kNoBraille;

namespace {

constexpr const BrailleDriver* kBrailleDrivers[] = {
    &kBrlapiBraille,
    &kVirtualBraille,
    &kNoBraille,
};

}  // namespace

DriverTable<MakeBraille> braille_drivers() {
  return kBrailleDrivers;
}

}  // namespace zorave::app
