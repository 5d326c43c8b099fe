// SPDX-License-Identifier: GPL-3.0-or-later
// Letter-to-sound rules and stress: words become phonemes of the voice's
// database, the stressed one marked.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "mbrolavoice/dictionaries.h"
#include "platform/files.h"

namespace zorave::mbrolavoice {

struct LetterRule {
  std::string left;      // at most 5 characters
  std::string fragment;  // at most 5 characters, never empty in the table
  std::string right;     // at most 5 characters
  std::string output;    // at most 20 characters, phonemes separated by "&"
};

using PhonemeList = std::vector<std::string>;

// Parses one rule line; the parts beyond their capacity are dropped.
LetterRule parse_rule(const std::string& line);

// The 1-based index of the stressed vowel of the word, 0 when none.
int stress_position(const std::string& word);

class LetterRules {
 public:
  static constexpr size_t kPartCapacity = 5;
  static constexpr size_t kOutputCapacity = 20;

  // False only when the file cannot be opened. A rule without a fragment
  // would consume nothing and is not stored.
  bool load(platform::FileSystem& files, const std::string& path);
  void release();
  void add(const LetterRule& rule);

  // Appends the phoneme lines of an upper-case word, then its end line.
  void apply_rules(const std::string& word, int stress, PhonemeList& out) const;
  // The phoneme list of a word list (pattern, "|", text on every line).
  PhonemeList convert_words(const std::vector<std::string>& word_list,
                            const ExceptionTable& exceptions) const;

 private:
  const LetterRule* matching_rule(const std::string& word, size_t p) const;
  std::array<std::vector<LetterRule>, 256> lists_;
};

}  // namespace zorave::mbrolavoice
