// SPDX-License-Identifier: GPL-3.0-or-later
// Normalising text for the translator: every character becomes plain ASCII
// in the accent notation (the vowel followed by its accent mark), "ç" becomes
// "ss", and characters without a spelling become the unknown-character marker
// between blanks.
#pragma once

#include <string>
#include <string_view>

namespace zorave::synth {

// Appends the normal form of `text` to `out`.
void normalise_text(std::string_view text, std::string& out);

std::string normalise_text(std::string_view text);

// The spelling of a character code from 128 to 255 (codes 128 to 191 read as
// the PC code page, 192 to 255 as Windows-1252), with "ç" already written as
// "ss"; empty when it has none.
std::string_view high_character_spelling(unsigned char code);

}  // namespace zorave::synth
