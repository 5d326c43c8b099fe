// SPDX-License-Identifier: GPL-3.0-or-later
// The braille display "none": the console is not shown in braille.
#include "app/drivers/braille_drivers.h"

namespace zorave::app {
namespace {

std::unique_ptr<platform::BrailleDisplay> make(const BrailleRequest&) {
  return nullptr;
}

}  // namespace

extern const BrailleDriver kNoBraille{
    .name = "none",
    .description = "no braille display",
    .time = DriverTime::kEither,
    .named_only = false,
    .available = always_available,
    .make = make,
};

}  // namespace zorave::app
