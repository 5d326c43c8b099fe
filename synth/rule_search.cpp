// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/rule_search.h"

#include "synth/character_classes.h"

namespace zorave::synth {
namespace {

// The word seen through a context cursor: positions 1 to n, with 0 before
// the word and n + 1 after it; outside 1..n there is no character.
class Word {
 public:
  // Only a view is kept, so the text must outlive this object.
  explicit Word(std::string_view text) : text_(text), n_(static_cast<int>(text.size())) {}

  int n() const { return n_; }
  bool within(int c) const { return c >= 1 && c <= n_; }
  bool outside(int c) const { return c <= 0 || c > n_; }
  // The '\0' outside the word lets callers look one position past the cursor without a check of
  // their own.
  char at(int c) const { return within(c) ? text_[c - 1] : '\0'; }
  bool vowel_or_accent(int c) const {
    return within(c) && (is_vowel(at(c)) || is_accent_mark(at(c)));
  }
  // Only the word's character is upper-cased, so a letter in a rule has to be written as a capital
  // to match.
  bool literal(int c, char symbol) const { return within(c) && to_upper_ascii(at(c)) == symbol; }

 private:
  std::string_view text_;
  int n_;
};

// One left-context symbol at the cursor; false when it does not hold.
bool left_symbol(const Word& w, char symbol, int& c) {
  switch (symbol) {
    case '#':
      // One or more vowels and accent marks, taken as a whole run with no stepping back. With the
      // cursor on the i of "beijo" it passes i and e and stops at b, so a further symbol can't
      // claim one of those vowels.
      if (!w.vowel_or_accent(c)) return false;
      while (w.vowel_or_accent(c)) --c;
      return true;
    case '%':
      // The word's edge is tested without moving the cursor.
      return w.outside(c);
    case ']':
      // Reading leftwards meets the accent mark before its vowel: in "ma~e", from the "~" at 3,
      // the a at 2 is checked and the cursor goes to 1.
      if (w.within(c) && is_a_or_o(w.at(c))) {
        c -= 1;
        return true;
      }
      if (w.within(c) && is_accent_mark(w.at(c)) && is_a_or_o(w.at(c - 1))) {
        c -= 2;
        return true;
      }
      return false;
    case '_':
      // The start of the word holds too and leaves the cursor at 0; otherwise one vowel is passed
      // along with its accent mark.
      if (c == 0) return true;
      if (w.within(c) && is_vowel(w.at(c))) {
        c -= 1;
        return true;
      }
      if (w.within(c) && is_accent_mark(w.at(c)) && is_vowel(w.at(c - 1))) {
        c -= 2;
        return true;
      }
      return false;
    case '|': {
      // Compared as it stands, so only lower-case n, r or s holds, unlike the literal case below.
      const char ch = w.at(c);
      if (!w.within(c) || (ch != 'n' && ch != 'r' && ch != 's')) return false;
      c -= 1;
      return true;
    }
    default:
      if (!w.literal(c, symbol)) return false;
      c -= 1;
      return true;
  }
}

// One right-context symbol at the cursor; false when it does not hold.
bool right_symbol(const Word& w, char symbol, int& c) {
  switch (symbol) {
    case '#':
      if (!w.vowel_or_accent(c)) return false;
      while (w.vowel_or_accent(c)) ++c;
      return true;
    case '%':
      return w.outside(c);
    case '&': {
      const char ch = w.at(c);
      if (!w.within(c) || (ch != 'l' && ch != 'm' && ch != 'n' && ch != 'r' && ch != 'z')) {
        return false;
      }
      c += 1;
      return true;
    }
    case '*':
      // A look ahead only: the cursor stays, and the next symbol sees the same consonant.
      return w.within(c) && is_consonant(w.at(c)) && w.at(c) != 'r' && w.at(c) != 'l';
    case '+':
      if (!w.within(c) || !is_e_or_i(w.at(c))) return false;
      // Here the accent mark follows its vowel, so it is passed together with the e or i.
      c += is_accent_mark(w.at(c + 1)) ? 2 : 1;
      return true;
    case '[':
      // The end of the word or a consonant other than h; neither is passed.
      return c == w.n() + 1 || (w.within(c) && is_consonant(w.at(c)) && w.at(c) != 'h');
    case '\\':
      // An optional s, which can't fail. Followed by '%', it accepts a final e both in "mare" and
      // in "mares".
      if (w.within(c) && w.at(c) == 's') c += 1;
      return true;
    default:
      if (!w.literal(c, symbol)) return false;
      c += 1;
      return true;
  }
}

bool match_holds(const Word& w, std::string_view match, int p) {
  // The match has to end inside the word: two letters at position 5 of a five-letter word would
  // need position 6.
  if (p + static_cast<int>(match.size()) - 1 > w.n()) return false;
  for (size_t i = 0; i < match.size(); ++i) {
    if (!w.literal(p + static_cast<int>(i), match[i])) return false;
  }
  return true;
}

bool left_context_holds(const Word& w, std::string_view context, int p) {
  // The context is written in reading order but checked from its last symbol to its first, moving
  // away from the match. Each symbol leaves the cursor where the next one starts.
  int cursor = p - 1;
  for (size_t i = context.size(); i > 0; --i) {
    if (!left_symbol(w, context[i - 1], cursor)) return false;
  }
  return true;
}

bool right_context_holds(const Word& w, std::string_view context, int p, int match_length) {
  int cursor = p + match_length;
  for (const char symbol : context) {
    if (!right_symbol(w, symbol, cursor)) return false;
  }
  return true;
}

// The match, then the left and the right context: the match fails for
// most rules and is the cheapest to check.
bool rule_holds(const Word& w, const TranslationRule& rule, int p) {
  return match_holds(w, rule.match, p) && left_context_holds(w, rule.left, p) &&
         right_context_holds(w, rule.right, p, static_cast<int>(rule.match.size()));
}

}  // namespace

bool match_holds(std::string_view match, std::string_view word, int p) {
  return match_holds(Word(word), match, p);
}

bool left_context_holds(std::string_view context, std::string_view word, int p) {
  return left_context_holds(Word(word), context, p);
}

bool right_context_holds(std::string_view context, std::string_view word, int p, int match_length) {
  return right_context_holds(Word(word), context, p, match_length);
}

// The word is seen through one cursor for every rule of the list.
const TranslationRule* rule_search(const RuleLists::List& rules, std::string_view word, int p) {
  // The first rule that holds wins, so the order of the list decides between rules that overlap.
  // The result points into the list and is valid only while the list is unchanged.
  const Word w(word);
  for (const TranslationRule& rule : rules) {
    if (rule_holds(w, rule, p)) return &rule;
  }
  return nullptr;
}

const TranslationRule* find_rule(const RuleLists& rules, std::string_view word, int p) {
  const Word w(word);
  const auto code = byte_of(to_upper_ascii(w.at(p)));
  if (!RuleLists::has_list(code)) return nullptr;
  const RuleLists::List& list = rules.list_for(code);
  const RuleLists::NextIndex& index = rules.next_index(code);
  const std::vector<size_t>& general = index.general();
  const std::vector<size_t>& specific = index.for_next(to_upper_ascii(w.at(p + 1)));
  // The two groups merged in the list's order.
  size_t g = 0;
  size_t s = 0;
  while (g < general.size() || s < specific.size()) {
    const bool take_general =
        s == specific.size() || (g < general.size() && general[g] < specific[s]);
    const size_t position = take_general ? general[g++] : specific[s++];
    if (rule_holds(w, list[position], p)) return &list[position];
  }
  return nullptr;
}

}  // namespace zorave::synth
