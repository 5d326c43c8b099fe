// SPDX-License-Identifier: GPL-3.0-or-later
// The voice's phoneme names (a silence and 39 phonemes of Brazilian
// Portuguese, the affricates tS and dZ among them), the espeak-ng mnemonic
// each is recorded from, and the diphones the database is built for.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace zorave::voicekit::mbrola {

struct VoicePhoneme {
  std::string name;
  std::string mnemonic;  // espeak-ng's pt-br phoneme mnemonic
};

inline const std::string kSilence = "_";

const std::vector<VoicePhoneme>& voice_phonemes();
std::vector<std::string> voice_phoneme_names();

using DiphonePair = std::pair<std::string, std::string>;

// The diphones that phoneme sequences need: every neighbouring pair of each
// sequence, each sequence taken with silence before and after it, and
// every phoneme next to silence on both sides.
std::set<DiphonePair> collect_pairs(const std::vector<std::vector<std::string>>& sequences);

// Until the voice's front end tells which pairs occur, every pair of two
// names: the sequences that make them all.
std::vector<std::vector<std::string>> every_pair_sequences();

}  // namespace zorave::voicekit::mbrola
