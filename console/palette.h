// SPDX-License-Identifier: GPL-3.0-or-later
// Colours of the console: colour numbers 0..15 go through the colour map to
// one of sixteen fixed palette colours.
#pragma once

#include <array>
#include <cstdint>

#include "platform/window.h"

namespace zorave::console {

// Entry i is the palette index shown for colour number i.
using ColourMap = std::array<uint8_t, 16>;

ColourMap identity_colour_map();

// The palette colour of a colour number (0..15) through the map; a mapped
// index above 15 is black.
platform::Rgb palette_colour(const ColourMap& map, int colour_number);

}  // namespace zorave::console
