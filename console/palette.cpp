// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/palette.h"

namespace zorave::console {
namespace {

// Turns a colour number into a colour in two steps, first through the caller's map and then
// through this fixed table.
constexpr std::array<platform::Rgb, 16> kPalette = {{
    {0, 0, 0},
    {0, 0, 255},
    {0, 255, 0},
    {0, 255, 255},
    {255, 0, 0},
    {142, 0, 142},
    {68, 34, 34},
    {192, 192, 192},
    {128, 128, 128},
    {128, 128, 255},
    {128, 255, 128},
    {128, 255, 255},
    {255, 128, 128},
    {255, 128, 255},
    {255, 255, 0},
    {255, 255, 255},
}};

}  // namespace

ColourMap identity_colour_map() {
  ColourMap map{};
  for (size_t k = 0; k < map.size(); ++k) map[k] = static_cast<uint8_t>(k);
  return map;
}

platform::Rgb palette_colour(const ColourMap& map, int colour_number) {
  // The mask keeps the lookup inside the map's sixteen entries, so numbers beyond the range wrap:
  // 17 uses entry 1.
  const uint8_t index = map[static_cast<size_t>(colour_number & 0x0F)];
  return index < kPalette.size() ? kPalette[index] : platform::Rgb{};
}

}  // namespace zorave::console
