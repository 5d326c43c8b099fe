// SPDX-License-Identifier: GPL-3.0-or-later
// The translator exceptions of the exceptions file ("portug.exc"): whole
// words and the respelling (alias) that replaces them before the rules run.
// One entry per line, word "=" alias, with an optional "|" comment.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/files.h"

namespace zorave::synth {

struct PalavraAlias {
  std::string word;
  std::string alias;

  bool operator==(const PalavraAlias&) const = default;
};

// Splits one line (already cut to its first 255 characters, not empty):
// "|=|" is appended, the word is everything before the first "=", the alias
// everything after it up to the next "|".
PalavraAlias split_exception_line(std::string_view line);

class TranslatorExceptions {
 public:
  static constexpr size_t kCapacity = 15000;
  static constexpr size_t kLineLimit = 255;

  // Replaces the table with the file's entries (the first 15000 non-empty
  // lines) sorted in ordinal order of the words; false when the file cannot
  // be opened, which leaves the table empty.
  bool load(platform::FileSystem& files, const std::string& path);
  void clear() {
    index_.clear();
    entries_.clear();
  }

  // The alias of `word`: of its first entry in sorted order when it has
  // several, the one a binary search finds. The lookup goes through a hash
  // index of the sorted entries, as the translator asks for every word.
  std::optional<std::string_view> find(std::string_view word) const;

  size_t count() const { return entries_.size(); }
  // Entry 1 to count, in sorted order.
  const PalavraAlias& entry(size_t number) const { return entries_[number - 1]; }

 private:
  void build_index();

  std::vector<PalavraAlias> entries_;
  // Each word's first entry; the views point into entries_, which does not
  // change between two loads.
  std::unordered_map<std::string_view, size_t> index_;
};

}  // namespace zorave::synth
