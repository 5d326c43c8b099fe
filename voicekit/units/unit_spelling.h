// SPDX-License-Identifier: GPL-3.0-or-later
// How a unit is spoken by espeak-ng: the unit name ("$" and the phoneme
// letters of a chunk, with "CIRC" or "TIL" when a modifier ended it) read
// as espeak-ng's pt-br phoneme mnemonics, and the carrier it is rendered
// in, so that the unit can be cut out of a natural context.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorave::voicekit {

struct UnitSpelling {
  std::vector<std::string> phonemes;  // espeak-ng mnemonics, one per phoneme
  bool begins_with_vowel = false;
  bool ends_with_consonant = false;
};

// None when a letter of the name has no reading (a lone "c", "q" or "h").
std::optional<UnitSpelling> spell_unit(std::string_view unit_name);

// The unit inside a carrier: a neutral vowel before a unit that begins
// with a consonant, the unit with the stress, and a syllable after it.
struct Carrier {
  std::string text;                   // for espeak-ng, phonemes in "[[ ]]"
  std::vector<std::string> phonemes;  // every phoneme of the carrier, in order
  size_t first = 0;                   // index of the unit's first phoneme
  size_t count = 0;                   // phonemes of the unit
};

Carrier carrier_for(const UnitSpelling& unit);

}  // namespace zorave::voicekit
