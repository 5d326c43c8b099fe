// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/stress.h"

#include "synth/character_classes.h"

namespace zorave::synth {
namespace {

// The states of the scan from the end of the word.
enum class State {
  kAtEnd,            // 0
  kAfterFinalLnrxz,  // 1
  kAfterFinalM,      // 2
  kFinalIu,          // 3: an i or u was read at p + 1
  kAfterFinalS,      // 4
  kFinalAeo,         // 5
  kIuAfterAeo,       // 8: an i or u was read at p + 1 after state 5
};

bool is_aeo(char c) {
  return c == 'a' || c == 'e' || c == 'o';
}

bool is_iu(char c) {
  return c == 'i' || c == 'u';
}

// The word with positions 1 to n; outside them no character and no class.
class Scan {
 public:
  explicit Scan(std::string& word) : word_(word), n_(static_cast<int>(word.size())) {}

  int length() const { return n_; }
  char at(int p) const { return p >= 1 && p <= n_ ? word_[p - 1] : '\0'; }
  void mark(int p) { word_[p - 1] = to_upper_ascii(word_[p - 1]); }

  // ch a consonant, or ch = u with g or q before it.
  bool closes_iu(int p) const {
    const char ch = at(p);
    return is_consonant(ch) || (ch == 'u' && is_g_or_q(at(p - 1)));
  }

  // State 8 when ch does not close the i or u: the i or u is stressed when
  // the letter after it closes its syllable.
  bool syllable_closed_after_iu(int p) const {
    const char d = at(p + 2);
    if (d != 'l' && d != 'm' && d != 'n' && d != 'r' && d != 'z') return false;
    const char next = at(p + 3);
    return (d == 'n' && next == 'h') || (d == 'r' && next == 'r') ||
           (is_consonant(next) && next != 'h');
  }

 private:
  std::string& word_;
  int n_;
};

State from_end(char ch, State stay) {
  if (is_aeo(ch)) return State::kFinalAeo;
  if (is_iu(ch)) return State::kFinalIu;
  return stay;
}

// One step of the scan at position p; the position to upper-case, or 0.
int step(const Scan& scan, int p, State& state) {
  const char ch = scan.at(p);
  switch (state) {
    case State::kAtEnd:
      if (is_aeo(ch) || is_iu(ch)) {
        state = from_end(ch, state);
      } else if (ch == 'l' || ch == 'n' || ch == 'r' || ch == 'x' || ch == 'z') {
        state = State::kAfterFinalLnrxz;
      } else if (ch == 'm') {
        state = State::kAfterFinalM;
      } else if (ch == 's') {
        state = State::kAfterFinalS;
      }
      return 0;
    case State::kAfterFinalLnrxz:
      return is_vowel(ch) ? p : 0;
    case State::kAfterFinalM:
      if (ch == 'o') return p;
      if (ch == 'a' || ch == 'e') state = State::kFinalAeo;
      if (is_iu(ch)) state = State::kFinalIu;
      return 0;
    case State::kFinalIu:
      return scan.closes_iu(p) ? p + 1 : p;
    case State::kAfterFinalS:
      state = from_end(ch, state);
      return 0;
    case State::kFinalAeo:
      if (is_aeo(ch)) return p;
      if (is_iu(ch)) state = State::kIuAfterAeo;
      return 0;
    case State::kIuAfterAeo:
      if (scan.closes_iu(p) || scan.syllable_closed_after_iu(p)) return p + 1;
      return p;
  }
  return 0;
}

}  // namespace

void mark_stress(std::string& word, const WordFacts& facts) {
  if (facts.accent_flag || facts.vowel_count == 0 || word.empty()) return;
  if (facts.vowel_count == 1 && word.back() != 'l') return;
  Scan scan(word);
  State state = State::kAtEnd;
  for (int p = scan.length(); p >= 1; --p) {
    const int marked = step(scan, p, state);
    if (marked != 0) {
      scan.mark(marked);
      return;
    }
  }
}

}  // namespace zorave::synth
