// SPDX-License-Identifier: GPL-3.0-or-later
#include "mbrolavoice/dictionaries.h"

#include <algorithm>

#include "mbrolavoice/voice_text.h"

namespace zorave::mbrolavoice {

// Loads the voice's two word dictionaries from text files and answers lookups in them. The
// exceptions are kept sorted, because search does a binary search and find depends on it; the
// abbreviations stay in file order and are scanned one by one. Each load empties its table first,
// so a file that cannot be opened leaves it empty.
bool ExceptionTable::load(platform::FileSystem& files, const std::string& path) {
  entries_.clear();
  const std::unique_ptr<platform::InputFile> file = files.open_read(path);
  if (file == nullptr) return false;
  std::string line;
  while (entries_.size() < kCapacity && file->read_line(line)) {
    if (line.size() > kLineCapacity) line.resize(kLineCapacity);
    if (line.empty()) continue;
    // The added tail makes sure that both delimiters are found: "CASA=KAZA" becomes
    // "CASA=KAZA|=|", and the alias is what lies between '=' and the next '|'.
    line = upper_text(line) + "|=|";
    const size_t equals = line.find('=');
    const size_t bar = line.find('|', equals + 1);
    entries_.push_back({line.substr(0, equals), line.substr(equals + 1, bar - equals - 1)});
  }
  // Ordinal order, byte by byte as unsigned: std::string compares so.
  std::sort(entries_.begin(), entries_.end(),
            [](const palavra_alias& a, const palavra_alias& b) { return a.palavra < b.palavra; });
  // A read error leaves the table incomplete: it is not used.
  return !file->failed();
}

const palavra_alias* ExceptionTable::search(const std::string& word) const {
  const auto it = std::lower_bound(
      entries_.begin(), entries_.end(), word,
      [](const palavra_alias& entry, const std::string& w) { return entry.palavra < w; });
  return it != entries_.end() && it->palavra == word ? &*it : nullptr;
}

std::string ExceptionTable::find(const std::string& word) const {
  std::string stem = word;
  std::string ending;
  while (true) {
    if (const palavra_alias* entry = search(stem)) return entry->alias + ending;
    if (stem.empty() || (stem.back() != 'S' && stem.back() != 'M')) break;
    // The letter taken off the stem goes to the front of the ending, so "CASAS" can match "CASA"
    // and get its "S" back after the alias.
    ending.insert(ending.begin(), stem.back());
    stem.pop_back();
    if (stem.empty()) break;
  }
  return stem + ending;
}

bool AbbreviationTable::load(platform::FileSystem& files, const std::string& path) {
  entries_.clear();
  const std::unique_ptr<platform::InputFile> file = files.open_read(path);
  if (file == nullptr) return false;
  std::string line;
  while (file->read_line(line)) {
    const std::string text = trimmed(line);
    if (text.empty() || text.front() == ';') continue;
    if (entries_.size() >= kCapacity) continue;
    const size_t equals = text.find('=');
    Entry entry;
    entry.abbreviation = upper_text(trimmed(text.substr(0, equals)));
    // A line without '=' still takes up a place, but its empty key is skipped by find.
    if (equals == std::string::npos) entry.abbreviation.clear();
    if (equals != std::string::npos) {
      entry.expansion = trimmed(text.substr(equals + 1));
      if (entry.expansion.size() > kExpansionCapacity) entry.expansion.resize(kExpansionCapacity);
    }
    entries_.push_back(std::move(entry));
  }
  return !file->failed();
}

std::string AbbreviationTable::find(const std::string& word) const {
  const std::string upper = upper_text(word);
  // When an abbreviation is repeated, the first entry in file order wins.
  for (const Entry& entry : entries_) {
    if (!entry.abbreviation.empty() && entry.abbreviation == upper) return entry.expansion;
  }
  return {};
}

}  // namespace zorave::mbrolavoice
