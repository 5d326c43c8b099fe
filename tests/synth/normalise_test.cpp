// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/normalise.h"

#include <gtest/gtest.h>

#include <string>

namespace zorave::synth {
namespace {

TEST(NormaliseTest, ExamplesOfTheAccentNotation) {
  const struct {
    const char* text;
    const char* normal;
  } cases[] = {
      {"Whisky", "uhiski"},
      {"W", "W"},  // a W or y standing alone stays
      {"a W b y c", "a W b y c"},
      {"wy", "ui"},
      {"d'\xE1gua", "da'gua"},  // the elision mark after d disappears
      {"D'Ouro", "DOuro"},
      {"o'", "o'"},  // an apostrophe after another letter stays
      {"'", "'"},
      {"a\xE7\xE3o", "assa~o"},
      {"\xC7"
       "A",
       "ssA"},
      {"a\tb", "a \x01 b"},
      {"\x7F", "\x7F"},
      {"\x80\x87", "ssss"},  // the PC code page's cedillas
      {"p\xEAssego", "pe^ssego"},
      {"\xFC\xE8\xEF", "ue`i\""},
      {"\xD1\xF1", "nhnh"},
      {"\x98\x92", "y--"},
      {"\xD7\xF8", "x0"},
      {"\xA8\xBF\xAD\xAE",
       "?"
       "?!\""},
      {"\xA7\xAB\xBB", "\xA7\xAA\xBA"},
      {"\xAA\xDE", " \x01  \x01 "},  // no spelling: the marker between blanks
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(normalise_text(c.text), c.normal) << c.text;
}

TEST(NormaliseTest, EveryHighCodeHasItsSpellingOrTheMarker) {
  const std::string vowels_and_marks = "aeiouynhsx0-?!\"'`^~\xA7\xAA\xBA";
  int without = 0;
  for (int code = 128; code <= 255; ++code) {
    const std::string_view spelling = high_character_spelling(static_cast<unsigned char>(code));
    if (spelling.empty()) {
      ++without;
      EXPECT_EQ(normalise_text(std::string(1, static_cast<char>(code))), " \x01 ") << code;
      continue;
    }
    EXPECT_LE(spelling.size(), 2u) << code;
    for (const char c : spelling) {
      EXPECT_NE(vowels_and_marks.find(c), std::string::npos) << code;
    }
  }
  // 155-159, 166, 169, 170, 172, 176-186, 188-190, 208, 221-223, 240, 253-255
  EXPECT_EQ(without, 31);
}

}  // namespace
}  // namespace zorave::synth
