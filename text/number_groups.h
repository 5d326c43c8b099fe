// SPDX-License-Identifier: GPL-3.0-or-later
// The words of one group of three digits of a Portuguese number: hundreds,
// tens and units joined by "e", "cem" for exactly one hundred. The words
// themselves come from the caller, whose texts differ (recording names
// without accents, or spoken words with them).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zorave::text {

struct NumberGroupWords {
  std::array<std::string_view, 10> units;     // "zero" to "nove"
  std::array<std::string_view, 10> teens;     // "dez" to "dezenove"
  std::array<std::string_view, 10> tens;      // "", "", "vinte" to "noventa"
  std::array<std::string_view, 10> hundreds;  // "", "cento" to "novecentos"
};

// The words of the digits `h`, `t`, `u` (0 to 9 each); "" for 000.
inline std::string group_words(const NumberGroupWords& words, int h, int t, int u) {
  if (h == 0 && t == 0 && u == 0) return {};
  if (h == 1 && t == 0 && u == 0) return "cem";
  std::string out;
  if (h != 0) {
    out += words.hundreds[h];
    if (t == 0 && u == 0) return out;
    out += " e ";
  }
  if (t == 1) return out += words.teens[u];
  if (t != 0) {
    out += words.tens[t];
    if (u == 0) return out;
    out += " e ";
  }
  if (u != 0) out += words.units[u];
  return out;
}

}  // namespace zorave::text
