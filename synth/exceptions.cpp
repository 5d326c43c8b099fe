// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/exceptions.h"

#include <algorithm>
#include <memory>

namespace zorave::synth {

PalavraAlias split_exception_line(std::string_view line) {
  std::string text(line);
  text += "|=|";
  const size_t equals = text.find('=');  // the appended one at the latest
  const size_t bar = text.find('|', equals + 1);
  return PalavraAlias{text.substr(0, equals), text.substr(equals + 1, bar - equals - 1)};
}

bool TranslatorExceptions::load(platform::FileSystem& files, const std::string& path) {
  clear();
  const std::unique_ptr<platform::InputFile> file = files.open_read(path);
  if (file == nullptr) return false;
  entries_.reserve(kCapacity);
  std::string line;
  while (entries_.size() < kCapacity && file->read_line(line)) {
    if (line.size() > kLineLimit) line.resize(kLineLimit);
    if (line.empty()) continue;
    entries_.push_back(split_exception_line(line));
  }
  // std::string compares its characters as unsigned bytes, and a text that
  // begins a longer one sorts first: the ordinal order of the lookup.
  std::sort(entries_.begin(), entries_.end(),
            [](const PalavraAlias& a, const PalavraAlias& b) { return a.word < b.word; });
  build_index();
  return !file->failed();
}

void TranslatorExceptions::build_index() {
  index_.reserve(entries_.size());
  for (size_t i = 0; i < entries_.size(); ++i) index_.try_emplace(entries_[i].word, i);
}

std::optional<std::string_view> TranslatorExceptions::find(std::string_view word) const {
  const auto at = index_.find(word);
  if (at == index_.end()) return std::nullopt;
  return std::string_view(entries_[at->second].alias);
}

}  // namespace zorave::synth
