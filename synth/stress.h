// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the stressed vowel of a word written without an accent, by the
// rules of Portuguese spelling, read from the end of the word.
#pragma once

#include <string>

namespace zorave::synth {

struct WordFacts {
  int vowel_count = 0;       // vowels of the word as it was read from the text
  bool accent_flag = false;  // the word as read holds an accent other than the diaeresis
};

// Upper-cases the stressed vowel of `word` (A to Z only), or leaves the word
// as it is when it has a written accent, no vowel, or one vowel and no final l.
void mark_stress(std::string& word, const WordFacts& facts);

}  // namespace zorave::synth
