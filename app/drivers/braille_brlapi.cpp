// SPDX-License-Identifier: GPL-3.0-or-later
// The braille display "brlapi": the display BRLTTY drives, through BrlAPI.
// Its server is the one BRLAPI_HOST names, else HOST of the settings, else
// BrlAPI's local one.
#include <cstdlib>

#include "app/drivers/braille_drivers.h"
#include "platform/brlapi/brlapi_display.h"

namespace zorave::app {
namespace {

std::unique_ptr<platform::BrailleDisplay> make(const BrailleRequest& request) {
  const char* from_environment = std::getenv("BRLAPI_HOST");
  const bool environment_names_one = from_environment != nullptr && *from_environment != '\0';
  return std::make_unique<platform::BrlapiDisplay>(environment_names_one ? ""
                                                                         : request.settings.host);
}

}  // namespace

extern const BrailleDriver kBrlapiBraille{
    .name = "brlapi",
    .description = "the display of BRLTTY, through BrlAPI",
    .time = DriverTime::kReal,
    .named_only = false,
    .available = always_available,
    .make = make,
};

}  // namespace zorave::app
