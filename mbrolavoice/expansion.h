// SPDX-License-Identifier: GPL-3.0-or-later
// Number and symbol expansion: the text becomes words, blanks and a few
// punctuation marks only.
#pragma once

#include <string>
#include <string_view>

#include "mbrolavoice/dictionaries.h"

namespace zorave::mbrolavoice {

enum class Gender { kMasculine, kFeminine };

// The spoken name of a character code; empty for codes without one.
std::string character_name(unsigned char code);
// 0 <= value < 10^15.
std::string cardinal_words(long long value);
std::string ordinal_words(long long value, Gender gender);

class TextExpansion {
 public:
  explicit TextExpansion(const AbbreviationTable& abbreviations) : abbreviations_(abbreviations) {}
  std::string expand_text(std::string_view text) const;

 private:
  // Positions are 0-based here.
  std::string read_word(std::string_view text, size_t& position) const;
  static std::string number_words(std::string_view text, size_t& position);

  const AbbreviationTable& abbreviations_;
};

}  // namespace zorave::mbrolavoice
