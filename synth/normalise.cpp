// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/normalise.h"

#include <array>

#include "synth/character_classes.h"

namespace zorave::synth {
namespace {

// Codes 128 to 255; the accented vowels in the accent notation, the cedilla
// as "ss", an empty text for the characters without a spelling.
constexpr std::array<std::string_view, 128> kHighSpellings = {
    "ss", "u\"", "e'",  "a^",   "a~", "a`", "a'", "ss",    // 128..135
    "e^", "e\"", "e`",  "i\"",  "i^", "i`", "a~", "a'",    // 136..143
    "e'", "ae",  "-",   "o^",   "o~", "o`", "u^", "u`",    // 144..151
    "y-", "o~",  "u\"", "",     "",   "",   "",   "",      // 152..159
    "a'", "i'",  "o'",  "u'",   "nh", "nh", "",   "\xA7",  // 160..167
    "?",  "",    "",    "\xAA", "",   "!",  "\"", "\"",    // 168..175
    "",   "",    "",    "",     "",   "",   "",   "",      // 176..183
    "",   "",    "",    "\xBA", "",   "",   "",   "?",     // 184..191
    "a`", "a'",  "a^",  "a~",   "a~", "a",  "ae", "ss",    // 192..199
    "e`", "e'",  "e^",  "e\"",  "i`", "i'", "i^", "i\"",   // 200..207
    "",   "nh",  "o`",  "o'",   "o^", "o~", "o`", "x",     // 208..215
    "0",  "u`",  "u'",  "u^",   "u",  "",   "",   "",      // 216..223
    "a`", "a'",  "a^",  "a~",   "a~", "a",  "ae", "ss",    // 224..231
    "e`", "e'",  "e^",  "e\"",  "i`", "i'", "i^", "i\"",   // 232..239
    "",   "nh",  "o`",  "o'",   "o^", "o~", "o`", "x",     // 240..247
    "0",  "u`",  "u'",  "u^",   "u",  "",   "",   "",      // 248..255
};

// Control codes, tabs and line ends included, and high codes without a spelling all give this same
// text; the blanks keep the marker apart from the letters around it.
constexpr std::string_view kMarkerWord = " \x01 ";

// W and Y next to a letter are read as the vowels u and i.
char with_semivowel(std::string_view text, size_t i) {
  // Both neighbours come from the raw text, not from letters already replaced: "show" gives
  // "shou", while a "y" standing alone stays as it is. The replacement is lower case even for a
  // capital W or Y.
  const char ch = text[i];
  const char lower = to_lower_ascii(ch);
  if (lower != 'w' && lower != 'y') return ch;
  const bool letter_before = i > 0 && is_letter(text[i - 1]);
  const bool letter_after = i + 1 < text.size() && is_letter(text[i + 1]);
  if (!letter_before && !letter_after) return ch;
  return lower == 'w' ? 'u' : 'i';
}

}  // namespace

std::string_view high_character_spelling(unsigned char code) {
  // Codes below 128 get an empty view here, as the subtraction would otherwise index outside the
  // table.
  return code >= 128 ? kHighSpellings[code - 128] : std::string_view();
}

// `out` keeps what it already holds. It must not be the string that `text` views, since growing it
// could move the characters still to be read.
void normalise_text(std::string_view text, std::string& out) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = with_semivowel(text, i);
    // An apostrophe after d or D is dropped, so "d'agua" becomes the single word "dagua"; any
    // other apostrophe is kept and reads as an accent mark.
    if (ch == '\'' && i > 0 && to_lower_ascii(text[i - 1]) == 'd') continue;
    const unsigned char code = byte_of(ch);
    if (code < 32) {
      out += kMarkerWord;
    } else if (code < 128) {
      out += ch;
    } else {
      // Code 225, for example, takes entry 97, "a'".
      const std::string_view spelling = kHighSpellings[code - 128];
      out += spelling.empty() ? kMarkerWord : spelling;
    }
  }
}

std::string normalise_text(std::string_view text) {
  std::string out;
  // A quarter more room covers the accent marks of ordinary text: 100 characters reserve 125.
  // Longer results still grow the string.
  out.reserve(text.size() + text.size() / 4);
  normalise_text(text, out);
  return out;
}

}  // namespace zorave::synth
