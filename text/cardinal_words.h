// SPDX-License-Identifier: GPL-3.0-or-later
// The words of a whole Portuguese number of up to fifteen digits: its
// groups of three digits from the trilhões down, each with its scale word,
// the last group joined by "e". A number that starts with exactly one
// thousand says "mil", not "um mil". The group words come from the caller
// (number_groups.h); the scale words are given as data too, in
// Windows-1252, each ending in a blank.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/number_groups.h"

namespace zorave::text {

// The largest number that has words: fifteen digits, up to the trilhões.
inline constexpr uint64_t kLargestCardinal = 999'999'999'999'999;

// The scale words of the groups above the units: trilhão, bilhão, milhão
// and mil, for a group of exactly one and for more.
struct NumberScaleWords {
  std::array<std::string_view, 4> one;
  std::array<std::string_view, 4> many;
};

inline constexpr NumberScaleWords kScaleWords{{"trilh\xE3o ", "bilh\xE3o ", "milh\xE3o ", "mil "},
                                              {"trilh\xF5"
                                               "es ",
                                               "bilh\xF5"
                                               "es ",
                                               "milh\xF5"
                                               "es ",
                                               "mil "}};

// "mil e duzentos e trinta e quatro" for 1234; the scale words keep their
// blank, so 1000 gives "mil " and 2500000 "dois milhões e quinhentos mil ".
// Zero is the units' word for 0; a number above kLargestCardinal has no
// words (the result is empty).
inline std::string cardinal_words(const NumberGroupWords& words, const NumberScaleWords& scales,
                                  uint64_t number) {
  constexpr int kGroups = 5;
  constexpr int kThousands = 3;
  if (number == 0) return std::string(words.units[0]);
  if (number > kLargestCardinal) return {};
  std::array<int, kGroups> groups{};  // from the trilhões down to the units
  for (int g = kGroups - 1; g >= 0; --g, number /= 1000)
    groups[g] = static_cast<int>(number % 1000);
  int last = kGroups - 1;
  while (groups[last] == 0) --last;
  std::string out;
  for (int g = 0; g <= last; ++g) {
    const int group = groups[g];
    if (group == 0) continue;
    if (g == last && !out.empty()) out += "e ";
    if (g == kThousands && out.empty() && group == 1) {
      out += scales.one[g];
      continue;
    }
    out += group_words(words, group / 100, group / 10 % 10, group % 10);
    if (g < kGroups - 1) {
      out += ' ';
      out += group == 1 ? scales.one[g] : scales.many[g];
    }
  }
  return out;
}

}  // namespace zorave::text
