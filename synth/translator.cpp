// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/translator.h"

#include <algorithm>
#include <utility>

#include "synth/character_classes.h"
#include "synth/normalise.h"
#include "synth/rule_search.h"

namespace zorave::synth {

std::string Translator::translate_to_phonemes(std::string_view text) {
  result_.clear();
  text_.clear();
  normalise_text(text, text_);
  position_ = 0;
  while (next_word()) {
    replace_exception();
    translate_current_word();
  }
  return std::move(result_);
}

// Reads the next word at the position: a letter followed by letters and
// accent marks (at most 256 of them; a longer run goes on as the next
// word), or any other single character.
bool Translator::next_word() {
  while (position_ < text_.size() && text_[position_] == ' ') ++position_;
  if (position_ >= text_.size()) return false;
  facts_ = WordFacts{};
  word_.clear();
  char ch = to_lower_ascii(text_[position_]);
  if (!is_letter(ch)) {
    word_ += ch;
    ++position_;
    return true;
  }
  do {
    word_ += ch;
    if (is_vowel(ch)) ++facts_.vowel_count;
    ++position_;
    if (position_ >= text_.size() || word_.size() == kWordCapacity) break;
    ch = to_lower_ascii(text_[position_]);
    if (is_stress_accent(ch)) facts_.accent_flag = true;
  } while (is_word_character(ch));
  return true;
}

// Looks the word up, then without each final s or m in turn; a word found
// takes its alias, followed by what was stripped. The vowel count stays the
// word's. An alias that writes an accent mark (the diaeresis aside) sets
// its stressed vowel itself, as a written accent does, so the stress scan
// leaves it alone: else the scan would stress a second vowel wherever it
// would stress the word differently (li'nux read as lInUx).
void Translator::replace_exception() {
  if (exceptions_.count() == 0) return;
  std::string_view w = word_;
  while (true) {
    if (const auto alias = exceptions_.find(w)) {
      if (std::any_of(alias->begin(), alias->end(), is_stress_accent)) facts_.accent_flag = true;
      std::string replaced(*alias);
      replaced.append(word_, w.size(), std::string::npos);
      word_ = std::move(replaced);
      return;
    }
    if (w.empty() || (w.back() != 's' && w.back() != 'm')) return;
    w.remove_suffix(1);
    if (w.empty()) return;
  }
}

// Stress, then spelling or rules; an alias longer than a word holds goes
// through in pieces of 256 characters.
void Translator::translate_current_word() {
  if (word_.size() <= kWordCapacity) {
    mark_stress(word_, facts_);
    if (spell_test()) {
      spell_word();
    } else {
      translate_word();
    }
    return;
  }
  const std::string whole = std::move(word_);
  for (size_t at = 0; at < whole.size(); at += kWordCapacity) {
    word_ = whole.substr(at, kWordCapacity);
    translate_current_word();
  }
}

bool Translator::spell_test() const {
  if (!word_.empty() && word_.front() == kUnknownCharacterMarker) return true;
  return std::all_of(word_.begin(), word_.end(),
                     [](char c) { return is_consonant(c) || is_punctuation(c); });
}

void Translator::spell_word() {
  for (const char c : word_) {
    result_ += "[ /_";
    result_ += c;
    result_ += ']';
  }
}

void Translator::translate_word() {
  result_ += '[';
  const int n = static_cast<int>(word_.size());
  int p = 1;
  while (p <= n) {
    const char ch = word_[p - 1];
    const char letter = to_upper_ascii(ch);
    const TranslationRule* rule = find_rule(rules_, word_, p);
    const size_t piece_start = result_.size();
    if (rule != nullptr) {
      result_ += rule->output;
    } else {
      result_ += " /_";
      result_ += letter;
    }
    if (is_stressed_vowel(ch)) {
      const auto piece_vowel =
          std::find_if(result_.begin() + static_cast<long>(piece_start), result_.end(), is_vowel);
      if (piece_vowel != result_.end()) *piece_vowel = to_upper_ascii(*piece_vowel);
    }
    p += rule != nullptr ? static_cast<int>(rule->match.size()) : 1;
    if (p <= n) result_ += '/';
  }
  result_ += ']';
}

std::string translate_text_to_phonemes(Translator& translator, std::string_view text) {
  return translator.translate_to_phonemes(text);
}

}  // namespace zorave::synth
