// SPDX-License-Identifier: GPL-3.0-or-later
#include "voicekit/mbrola/voice_phonemes.h"

namespace zorave::voicekit::mbrola {

const std::vector<VoicePhoneme>& voice_phonemes() {
  static const std::vector<VoicePhoneme> phonemes = {
      {"_", "_"},   {"a", "a"},   {"@", "&~"},  {"b", "b"},   {"d", "d"},   {"e", "e"},
      {"ee", "E"},  {"en", "e~"}, {"f", "f"},   {"g", "g"},   {"h", "h"},   {"i", "i"},
      {"in", "i~"}, {"j", "Z"},   {"k", "k"},   {"l", "l"},   {"lh", "L"},  {"m", "m"},
      {"m2", "u~"}, {"n", "n"},   {"nh", "J"},  {"o", "o"},   {"on", "o~"}, {"oo", "O"},
      {"p", "p"},   {"r", "*"},   {"r2", "r"},  {"rr", "x"},  {"s", "s"},   {"s2", "s"},
      {"t", "t"},   {"u", "u"},   {"un", "u~"}, {"v", "v"},   {"w", "w"},   {"x", "S"},
      {"y", "y"},   {"z", "z"},   {"tS", "tS"}, {"dZ", "dZ"},
  };
  return phonemes;
}

std::vector<std::string> voice_phoneme_names() {
  std::vector<std::string> names;
  for (const auto& p : voice_phonemes()) names.push_back(p.name);
  return names;
}

std::set<DiphonePair> collect_pairs(const std::vector<std::vector<std::string>>& sequences) {
  std::set<DiphonePair> pairs;
  // The table lists silence itself, so silence next to silence is in the set too.
  for (const auto& name : voice_phoneme_names()) {
    pairs.emplace(kSilence, name);
    pairs.emplace(name, kSilence);
  }
  for (const auto& sequence : sequences) {
    // The sequence "a", "b" gives silence-"a", "a"-"b" and "b"-silence; pairs already present are
    // merged by the set.
    std::string before = kSilence;
    for (const auto& name : sequence) {
      pairs.emplace(before, name);
      before = name;
    }
    pairs.emplace(before, kSilence);
  }
  return pairs;
}

std::vector<std::vector<std::string>> every_pair_sequences() {
  std::vector<std::vector<std::string>> sequences;
  const auto names = voice_phoneme_names();
  for (const auto& left : names)
    for (const auto& right : names) sequences.push_back({left, right});
  return sequences;
}

}  // namespace zorave::voicekit::mbrola
