// SPDX-License-Identifier: GPL-3.0-or-later
// The translator: Portuguese text to a phoneme string. The text is
// normalised, then read word by word: each word is replaced from the
// exceptions, its stressed vowel is marked, and it is either spelled or
// rewritten piece by piece by the rule lists.
//
// Phoneme string: a translated word is "[" + pieces joined by "/" + "]"; a
// spelled word is one "[ /_c]" per character c; words follow each other
// directly.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "synth/exceptions.h"
#include "synth/rules.h"
#include "synth/stress.h"

namespace zorave::synth {

class Translator {
 public:
  static constexpr size_t kWordCapacity = 256;

  Translator(const RuleLists& rules, const TranslatorExceptions& exceptions)
      : rules_(rules), exceptions_(exceptions) {}

  // Not reentrant: the state of one translation lives in the translator.
  std::string translate_to_phonemes(std::string_view text);

 private:
  bool next_word();
  void replace_exception();
  void translate_current_word();
  bool spell_test() const;
  void spell_word();
  void translate_word();

  const RuleLists& rules_;
  const TranslatorExceptions& exceptions_;

  std::string text_;  // the normalised text
  size_t position_ = 0;
  std::string word_;  // the current word
  WordFacts facts_;
  std::string result_;
};

// The phoneme string of `text` through the translator and its loaded tables.
std::string translate_text_to_phonemes(Translator& translator, std::string_view text);

}  // namespace zorave::synth
