// The display settings of the console window, read from the settings file
// just before the window is created: colours, scrolling, font, placement,
// magnifier zoom and the braille keyboard's mode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/palette.h"
#include "platform/profile.h"
#include "platform/window.h"

namespace zorave::console {

struct DisplaySettings {
  ColourMap colour_map = identity_colour_map();
  bool colours_fixed = false;         // CORESFIXAS
  bool pixel_copy_scrolling = false;  // LENTO
  uint8_t text_attribute = 0x0F;      // CORFUNDO x 16 + CORLETRA
  int braille_mode = 0;               // MODO of BRAILLE, 0..3
  int zoom = 2;                       // AMPLIF
  platform::FontRequest font;         // FONTE, LARGURALETRA, ALTURALETRA
  bool maximized = true;              // CANTOTELA
};

// Reads the settings from section VIDEO (and BRAILLE) of the system
// configuration directory's ZORAVE.INI. The face name is read only while
// `face_name` holds none; it keeps the name for the next creation.
// The font weight stays the platform's choice: PESOLETRA would count only
// for a weight set before the settings are read, and none is.
DisplaySettings read_display_settings(platform::Profile& profile, const platform::Rect& work_area,
                                      std::optional<std::string>& face_name);

// A number as the display settings read it: blanks around it ignored, an
// optional sign, decimal digits, or hexadecimal ones after "$" or "0x".
// `valid` is false when anything else is there (or no digit); the value is
// then that of the digits read before.
int64_t settings_number(std::string_view text, bool& valid);

// The colour map of a TABCORES value: up to 16 comma-separated numbers,
// each replacing the next entry of the identity map by its low 8 bits; a
// field that is not a number stores the value of its leading digits and
// ends the list.
ColourMap parse_colour_map(std::string_view value);

}  // namespace zorave::console
