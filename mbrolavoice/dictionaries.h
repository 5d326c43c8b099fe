// SPDX-License-Identifier: GPL-3.0-or-later
// The voice's two word dictionaries: the exceptions, respellings that the
// letter-to-sound rules read correctly, and the abbreviations with their
// expansions.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"

namespace zorave::mbrolavoice {

struct palavra_alias {
  std::string palavra;
  std::string alias;
};

class ExceptionTable {
 public:
  static constexpr size_t kCapacity = 15000;
  static constexpr size_t kLineCapacity = 255;

  // False only when the file cannot be opened.
  bool load(platform::FileSystem& files, const std::string& path);
  void clear() { entries_.clear(); }
  // The alias of an upper-case word, trying it again without its final S
  // and M letters; the word itself when no entry is found.
  std::string find(const std::string& word) const;
  size_t size() const { return entries_.size(); }

 private:
  const palavra_alias* search(const std::string& word) const;
  std::vector<palavra_alias> entries_;
};

class AbbreviationTable {
 public:
  static constexpr size_t kCapacity = 2000;
  static constexpr size_t kExpansionCapacity = 999;

  // False when the file does not exist or cannot be opened. Lines beyond
  // the table's capacity are ignored.
  bool load(platform::FileSystem& files, const std::string& path);
  // The expansion of the word (any letter case), or the empty text.
  std::string find(const std::string& word) const;
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string abbreviation;
    std::string expansion;
  };
  std::vector<Entry> entries_;
};

}  // namespace zorave::mbrolavoice
