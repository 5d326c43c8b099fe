// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/display_settings.h"

#include <gtest/gtest.h>

#include "config/configuration.h"
#include "platform/posix/private_profile.h"
#include "tests/support/temp_dir.h"

namespace zorave::console {
namespace {

// Runs the reader on a settings file of its own in a new directory. An empty string writes no file
// at all, which is how the defaults are tested. The default work area is the one that gives a
// character size of exactly 13 x 28.
DisplaySettings read_with(const std::string& settings,
                          platform::Rect work_area = {0, 0, 1024, 734}) {
  testing::TempDir directory;
  if (!settings.empty()) directory.write(config::kSettingsFileName, settings);
  platform::PrivateProfile profile(directory.path());
  // Starts empty on each call, so a face name found for one case cannot carry over to the next.
  std::optional<std::string> face;
  return read_display_settings(profile, work_area, face);
}

TEST(DisplaySettings, ColourMapFields) {
  struct Case {
    std::string value;
    std::vector<int> first;  // the first entries of the map
  };
  // Entries that get no field keep their own number. A bad field still sets its entry, to its
  // leading digits or to 0, but the fields after it are not read: in "1,x,3" the 3 is lost.
  // Numbers may be decimal, $ or 0x and keep their low 8 bits, so -1 gives 255 and 300 gives 300 -
  // 256 = 44.
  const Case cases[] = {
      {"0,1,2", {0, 1, 2, 3}},
      {"4,1", {4, 1, 2, 3}},
      {"1,x,3", {1, 0, 2, 3}},  // a field that is not a number ends the list
      {"0, 4, 1", {0, 4, 1, 3}},
      {" 7 ,12a,9", {7, 12, 2, 3}},  // the leading digits of a bad field count
      {"$10,0x1F,-1,300", {16, 31, 255, 44}},
      {"0,1,2,", {0, 1, 2, 0}},  // the empty field after the last comma
      {"", {0, 1, 2, 3}},
      {"15,15,15,15,15,15,15,15,15,15,15,15,15,15,15,15,15,15", {15, 15, 15, 15}},
  };
  for (const Case& c : cases) {
    const ColourMap map = parse_colour_map(c.value);
    // Only the listed entries are compared; the rest of the map is not looked at.
    for (size_t k = 0; k < c.first.size(); ++k) EXPECT_EQ(map[k], c.first[k]) << c.value;
  }
  // 17 fields for 16 entries: the last entry is still filled, and the extra field has nowhere to
  // go.
  EXPECT_EQ(parse_colour_map("9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9")[15], 9);
}

TEST(DisplaySettings, ColoursOutsideThePaletteAreBlack) {
  // The map can hold numbers up to 255 while the palette stops at 15, so the limit is applied when
  // the colour is looked up. Entries 5 and 6 are not in the list and show the palette's own
  // colours.
  const ColourMap map = parse_colour_map("4,16,255");
  EXPECT_EQ(palette_colour(map, 0), (platform::Rgb{255, 0, 0}));
  EXPECT_EQ(palette_colour(map, 1), (platform::Rgb{0, 0, 0}));
  EXPECT_EQ(palette_colour(map, 2), (platform::Rgb{0, 0, 0}));
  EXPECT_EQ(palette_colour(map, 5), (platform::Rgb{142, 0, 142}));
  EXPECT_EQ(palette_colour(map, 6), (platform::Rgb{68, 34, 34}));
}

TEST(DisplaySettings, DefaultsWithoutASettingsFile) {
  const DisplaySettings s = read_with("");
  EXPECT_EQ(s.colour_map, identity_colour_map());
  EXPECT_FALSE(s.colours_fixed);
  EXPECT_FALSE(s.pixel_copy_scrolling);
  EXPECT_EQ(s.text_attribute, 0x0F);
  EXPECT_EQ(s.braille_mode, 0);
  EXPECT_EQ(s.zoom, 2);
  EXPECT_EQ(s.font, (platform::FontRequest{"Lucida Console", 13, 28, 0}));
  EXPECT_TRUE(s.maximized);
  // The character size follows the work area, truncated.
  const DisplaySettings large = read_with("", {0, 0, 1280, 1000});
  // The size is in proportion to the 1024 x 734 area that gives 13 x 28: 1280 * 13 / 1024 = 16.25
  // and 1000 * 28 / 734 = 38.15.
  EXPECT_EQ(large.font.width, 16);   // 16.25
  EXPECT_EQ(large.font.height, 38);  // 38.15
  // An empty size counts as a missing one and follows the work area. One pixel less than 1024
  // gives 12.99, which is cut to 12.
  EXPECT_EQ(read_with("[VIDEO]\nLARGURALETRA=\nALTURALETRA=\n", {0, 0, 1023, 733}).font.width, 12);
}

TEST(DisplaySettings, EachKeyWithItsRule) {
  struct Case {
    std::string lines;
    // Looks only at the field its key should change, so a case need not spell out all the other
    // settings.
    std::function<bool(const DisplaySettings&)> check;
  };
  // The zoom cases agree with keeping the low three bits and reading 0 as the default 2: 9 gives
  // 1, and 8 gives 0 and so 2. Braille mode agrees with the low two bits: 5 gives 1. The attribute
  // is background * 16 + text, cut to 8 bits: 17 * 16 + 20 = 292, or 0x124, leaves 0x24. For
  // CANTOTELA, the values here with S as their second letter turn maximizing off. An empty value
  // is not always a missing one: CORLETRA is 15 when absent but 7 when empty.
  const Case cases[] = {
      {"[VIDEO]\nAMPLIF=4", [](auto& s) { return s.zoom == 4; }},
      {"[VIDEO]\nAMPLIF=0", [](auto& s) { return s.zoom == 2; }},
      {"[VIDEO]\nAMPLIF=8", [](auto& s) { return s.zoom == 2; }},
      {"[VIDEO]\nAMPLIF=9", [](auto& s) { return s.zoom == 1; }},
      {"[VIDEO]\nAMPLIF=7x", [](auto& s) { return s.zoom == 7; }},
      {"[VIDEO]\nAMPLIF=", [](auto& s) { return s.zoom == 2; }},
      {"[VIDEO]\nCANTOTELA=SIM", [](auto& s) { return s.maximized; }},
      {"[VIDEO]\nCANTOTELA=NAO", [](auto& s) { return s.maximized; }},
      {"[VIDEO]\nCANTOTELA=SS", [](auto& s) { return !s.maximized; }},
      {"[VIDEO]\nCANTOTELA=ns", [](auto& s) { return !s.maximized; }},
      {"[VIDEO]\nCANTOTELA=S", [](auto& s) { return s.maximized; }},
      {"[VIDEO]\nCORESFIXAS=sim", [](auto& s) { return s.colours_fixed; }},
      {"[VIDEO]\nCORESFIXAS=nao", [](auto& s) { return !s.colours_fixed; }},
      {"[VIDEO]\nLENTO=S", [](auto& s) { return s.pixel_copy_scrolling; }},
      {"[VIDEO]\nCORFUNDO=1\nCORLETRA=14", [](auto& s) { return s.text_attribute == 0x1E; }},
      {"[VIDEO]\nCORLETRA=", [](auto& s) { return s.text_attribute == 0x07; }},
      {"[VIDEO]\nCORLETRA=abc", [](auto& s) { return s.text_attribute == 0x00; }},
      {"[VIDEO]\nCORFUNDO=17\nCORLETRA=20", [](auto& s) { return s.text_attribute == 0x24; }},
      {"[VIDEO]\nCORFUNDO=$F\nCORLETRA=0x0", [](auto& s) { return s.text_attribute == 0xF0; }},
      {"[BRAILLE]\nMODO=2", [](auto& s) { return s.braille_mode == 2; }},
      {"[BRAILLE]\nMODO=3", [](auto& s) { return s.braille_mode == 3; }},
      {"[BRAILLE]\nMODO=5", [](auto& s) { return s.braille_mode == 1; }},
      {"[BRAILLE]\nMODO=", [](auto& s) { return s.braille_mode == 0; }},
      {"[VIDEO]\nMODO=2", [](auto& s) { return s.braille_mode == 0; }},
      {"[VIDEO]\nLARGURALETRA=10\nALTURALETRA=0x14",
       [](auto& s) { return s.font.width == 10 && s.font.height == 20; }},
      {"[VIDEO]\nLARGURALETRA=abc", [](auto& s) { return s.font.width == 0; }},
      {"[VIDEO]\nFONTE=DejaVu Sans Mono",
       [](auto& s) { return s.font.face == "DejaVu Sans Mono"; }},
      {"[VIDEO]\nFONTE=", [](auto& s) { return s.font.face.empty(); }},
      {"[VIDEO]\nPESOLETRA=400", [](auto& s) { return s.font.weight == 0; }},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.check(read_with(c.lines))) << c.lines;
}

TEST(DisplaySettings, SizesAreHeldToWhatAScreenShows) {
  // Sizes are held between -1024 and 1024. The number is first read in 64 bits, so 4294967297,
  // which is 2^32 + 1, is still huge and becomes 1024 instead of wrapping to 1.
  const struct {
    const char* lines;
    int width;
    int height;
  } cases[] = {
      {"LARGURALETRA=1024\nALTURALETRA=-1024", 1024, -1024},
      {"LARGURALETRA=0x7fffffffffffffff\nALTURALETRA=99999999999999", 1024, 1024},
      {"LARGURALETRA=-9223372036854775808\nALTURALETRA=-2147483648", -1024, -1024},
      // Modulo 2^64 this is 1: the low bits of a huge number, as for colours.
      {"LARGURALETRA=$10000000000000001\nALTURALETRA=4294967297", 1, 1024},
  };
  for (const auto& c : cases) {
    // The section line is added here because the cases list only the keys.
    const DisplaySettings s = read_with(std::string("[VIDEO]\n") + c.lines);
    EXPECT_EQ(s.font.width, c.width) << c.lines;
    EXPECT_EQ(s.font.height, c.height) << c.lines;
  }
  // Colour numbers of any size keep their low 8 bits.
  EXPECT_EQ(read_with("[VIDEO]\nCORFUNDO=0x7fffffffffffffff\nCORLETRA=-9223372036854775808")
                .text_attribute,
            0xF0);
}

TEST(DisplaySettings, LongValuesAreCutToTheirBuffer) {
  // 79 characters are read: the 17th field, past them, never counts.
  std::string value = "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,";
  // The list so far has 35 characters; 43 spaces then put the 9 exactly at the 79th. The 3 added
  // on the next line is the 80th, and if it were read the last entry would be 93.
  value += std::string(79 - value.size() - 1, ' ') + "9";
  const DisplaySettings s = read_with("[VIDEO]\nTABCORES=" + value + "3\n");
  EXPECT_EQ(s.colour_map[15], 9);
}

TEST(DisplaySettings, TheFaceNameIsReadOnlyOnce) {
  testing::TempDir directory;
  directory.write(config::kSettingsFileName, "[VIDEO]\nFONTE=Primeira\n");
  platform::PrivateProfile profile(directory.path());
  // Shared by both calls below. The first call fills it from the file; the second finds it filled
  // and keeps that name, although the file has changed in between.
  std::optional<std::string> face;
  EXPECT_EQ(read_display_settings(profile, {0, 0, 1024, 734}, face).font.face, "Primeira");
  directory.write(config::kSettingsFileName, "[VIDEO]\nFONTE=Segunda\n");
  EXPECT_EQ(read_display_settings(profile, {0, 0, 1024, 734}, face).font.face, "Primeira");
}

}  // namespace
}  // namespace zorave::console
