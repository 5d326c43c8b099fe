// SPDX-License-Identifier: GPL-3.0-or-later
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

// The largest character width or height, in pixels, that a setting gives:
// far more than 80 columns of any screen need.
inline constexpr int kLargestCharacterSize = 1024;

// Reads the settings from section VIDEO (and BRAILLE) of the system copy
// of the settings file. The face name is read only while
// `face_name` holds none; it keeps the name for the next creation.
// The font weight stays the platform's choice: PESOLETRA would count only
// for a weight set before the settings are read, and none is.
DisplaySettings read_display_settings(platform::Profile& profile, const platform::Rect& work_area,
                                      std::optional<std::string>& face_name);

// The colour map of a TABCORES value: up to 16 comma-separated numbers,
// each replacing the next entry of the identity map by its low 8 bits; a
// field that is not a number stores the value of its leading digits and
// ends the list.
ColourMap parse_colour_map(std::string_view value);

}  // namespace zorave::console
