// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers as Portuguese words, and the names of the word recordings they
// are heard from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/cardinal_words.h"

namespace zorave::talk {

// The largest number that has words: fifteen digits, up to the trilhões.
inline constexpr uint64_t kLargestWordNumber = text::kLargestCardinal;

// "mil e duzentos e trinta e quatro" for 1234. The scale words keep their
// blank: 1000 gives "mil ", 2500000 "dois milhões e quinhentos mil ".
// A number above kLargestWordNumber has no words: the result is empty.
std::string number_to_words(uint64_t number);

// The base name of a word's recording: "ã" and "õ" lose their tilde,
// "dezessete" is "dezeset", "_" is put in front, the name is cut to 8
// characters; the feminine forms of um and dois are "_uma" and "_duas".
std::string word_recording_name(std::string_view word, bool feminine);

// The recording names of a words text, in order; `feminine` applies to the
// last word only.
std::vector<std::string> word_recording_names(std::string_view words, bool feminine);

}  // namespace zorave::talk
