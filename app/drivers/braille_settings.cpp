// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/drivers/braille_drivers.h"
#include "config/configuration.h"

namespace zorave::app {

BrailleSettings read_braille_settings(platform::Profile& profile) {
  const auto read = [&profile](const char* key) {
    return profile.get_string("BRAILLE", key, "", config::kSettingsFileName);
  };
  return {read("DISPOSITIVO"), read("HOST")};
}

}  // namespace zorave::app
