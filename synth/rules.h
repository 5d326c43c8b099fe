// SPDX-License-Identifier: GPL-3.0-or-later
// The translation rules of the rules file ("regras.rgr"): one rule per line,
// left context "(" match ")" right context "=" output, with an optional
// "|" comment. The rules are kept in 64 lists, one for each character from
// blank (32) to underscore (95), keyed by the first character of the match;
// within a list the order of the file is the order in which they are tried.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace zorave::synth {

inline constexpr size_t kContextCapacity = 5;
inline constexpr size_t kMatchCapacity = 5;
inline constexpr size_t kOutputCapacity = 11;

// The symbols of a right context that stand for a class or a test; every
// other symbol is a literal, the upper-case letter it must meet.
constexpr bool is_right_context_class(char symbol) {
  switch (symbol) {
    case '#':
    case '%':
    case '&':
    case '*':
    case '+':
    case '[':
    case '\\':
      return true;
    default:
      return false;
  }
}

struct TranslationRule {
  std::string left;    // at most 5 characters
  std::string match;   // at most 5 characters
  std::string right;   // at most 5 characters
  std::string output;  // at most 11 characters

  bool operator==(const TranslationRule&) const = default;
};

// Cuts one line of the rules file into its four parts. A missing delimiter
// makes the part it would end run to the end of the line and leaves every
// later part empty; each part keeps only as many characters as it holds.
TranslationRule cut_rule_line(std::string_view line);

class RuleLists {
 public:
  static constexpr int kFirstCode = 32;
  static constexpr int kLastCode = 95;
  static constexpr int kListCount = kLastCode - kFirstCode + 1;

  using List = std::vector<TranslationRule>;
  // The most rules the lists hold in all: hundreds times what a language
  // needs, and a bound on the memory a damaged or hostile file can take.
  // Reading stops there.
  static constexpr size_t kCapacity = 100000;

  // Builds the lists anew from the file; false when it cannot be opened.
  // A line whose match is empty or begins with a character outside 32..95
  // belongs to no list and is left out. Rules after the first kCapacity
  // are not read.
  bool load(platform::FileSystem& files, const std::string& path);
  // Frees every rule; all lists are empty afterwards.
  void release();
  // Appends a rule to its list; false (and nothing stored) when it has none.
  bool add(TranslationRule rule);

  // The list of a character code from 32 to 95.
  const List& list_for(unsigned char code) const { return lists_[code - kFirstCode]; }
  // The rules of a list grouped by the character each needs right after
  // its first match character (upper case): the second match character, or
  // for a match of one character the first right-context symbol when it is
  // a literal one. `general` holds the positions of the rules that need none
  // that one comparison can tell; `for_next(c)` those that need c. Both are
  // in the list's order, so a search that merges the two tries the rules a
  // word can meet in the file's order and never reads the others.
  class NextIndex {
   public:
    void add(size_t position, char required);
    const std::vector<size_t>& general() const { return general_; }
    const std::vector<size_t>& for_next(char next) const {
      return specific_[slot_of_[static_cast<unsigned char>(next)]];
    }

   private:
    std::vector<size_t> general_;
    // Slot 0 stays empty: the characters no rule needs.
    std::vector<std::vector<size_t>> specific_ = std::vector<std::vector<size_t>>(1);
    std::array<unsigned char, 256> slot_of_{};
  };
  const NextIndex& next_index(unsigned char code) const { return next_index_[code - kFirstCode]; }
  static bool has_list(unsigned char code) { return code >= kFirstCode && code <= kLastCode; }
  size_t rule_count() const;

 private:
  std::array<List, kListCount> lists_;
  std::array<NextIndex, kListCount> next_index_;
};

}  // namespace zorave::synth
