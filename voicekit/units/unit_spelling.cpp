// SPDX-License-Identifier: GPL-3.0-or-later
#include "voicekit/units/unit_spelling.h"

#include <array>
#include <utility>

namespace zorave::voicekit {
namespace {

// Applies to a single vowel of a unit: kClosed comes from a "CIRC" ending, kNasal from "TIL", and
// kNone leaves the vowel's plain reading.
enum class Modifier { kNone, kClosed, kNasal };

struct Letter {
  std::string_view spelling;   // in the unit name
  std::string_view mnemonics;  // espeak-ng's, blank-separated
};

// Longest spellings first, so that "TCH" is read before "T".
constexpr std::array<Letter, 25> kConsonants = {{
    {"TCH", "tS"}, {"DJ", "dZ"}, {"NH", "n^"}, {"LH", "L"}, {"RR", "x"}, {"KS", "k s"}, {"NN", "n"},
    {"P", "p"},    {"B", "b"},   {"T", "t"},   {"D", "d"},  {"K", "k"},  {"G", "g"},    {"F", "f"},
    {"V", "v"},    {"S", "s"},   {"Z", "z"},   {"M", "m"},  {"N", "n"},  {"L", "l"},    {"R", "*"},
    {"X", "S"},    {"J", "Z"},   {"W", "w"},   {"Y", "j"},
}};

bool is_vowel(char c) {
  return std::string_view("AEIOU").find(c) != std::string_view::npos;
}

// A vowel letter with the modifier that ends the unit name.
std::string vowel_mnemonic(char vowel, Modifier modifier) {
  switch (vowel) {
    case 'A':
      return modifier == Modifier::kNasal ? "&~" : modifier == Modifier::kClosed ? "&" : "a";
    case 'E':
      return modifier == Modifier::kNasal ? "e~" : modifier == Modifier::kClosed ? "e" : "E";
    case 'O':
      return modifier == Modifier::kNasal ? "o~" : modifier == Modifier::kClosed ? "o" : "O";
    case 'I':
      return modifier == Modifier::kNasal ? "i~" : "i";
    default:
      return modifier == Modifier::kNasal ? "u~" : "u";
  }
}

// Puts each mnemonic in its own entry: "k s" becomes "k" and "s", so KS counts as two phonemes.
// The renderer compares phonemes with espeak-ng's marks one by one, and a joined entry would never
// match.
void append_words(std::string_view words, std::vector<std::string>& out) {
  while (!words.empty()) {
    const size_t blank = words.find(' ');
    out.emplace_back(words.substr(0, blank));
    words = blank == std::string_view::npos ? std::string_view() : words.substr(blank + 1);
  }
}

// The name without "$" and its modifier ending.
std::pair<std::string_view, Modifier> split_modifier(std::string_view body) {
  // The size checks keep at least one letter in front of the ending, so "$TIL" is read as the
  // letters T, I, L and not as a modifier on nothing.
  if (body.size() > 4 && body.ends_with("CIRC"))
    return {body.substr(0, body.size() - 4), Modifier::kClosed};
  if (body.size() > 3 && body.ends_with("TIL"))
    return {body.substr(0, body.size() - 3), Modifier::kNasal};
  return {body, Modifier::kNone};
}

struct Token {
  std::string_view spelling;
  bool vowel = false;
};

// Splits greedily from the left; one unreadable letter, lowercase included, rejects the whole
// name. Vowel spellings are views into the caller's text, which must outlive the tokens.
std::optional<std::vector<Token>> tokens_of(std::string_view letters) {
  std::vector<Token> tokens;
  while (!letters.empty()) {
    if (is_vowel(letters[0])) {
      tokens.push_back({letters.substr(0, 1), true});
      letters.remove_prefix(1);
      continue;
    }
    bool known = false;
    for (const Letter& letter : kConsonants) {
      if (letters.starts_with(letter.spelling)) {
        tokens.push_back({letter.spelling, false});
        letters.remove_prefix(letter.spelling.size());
        known = true;
        break;
      }
    }
    if (!known) return std::nullopt;
  }
  return tokens;
}

std::string_view consonant_mnemonics(std::string_view spelling) {
  for (const Letter& letter : kConsonants) {
    if (letter.spelling == spelling) return letter.mnemonics;
  }
  return "";
}

}  // namespace

std::optional<UnitSpelling> spell_unit(std::string_view unit_name) {
  if (unit_name.size() < 2 || unit_name[0] != '$') return std::nullopt;
  const auto [letters, modifier] = split_modifier(unit_name.substr(1));
  const std::optional<std::vector<Token>> tokens = tokens_of(letters);
  if (!tokens || tokens->empty()) return std::nullopt;
  // Starting past the last index means that a unit without a vowel drops its modifier. With
  // several vowels only the last changes: "$IACIRC" gives "i" and "&".
  size_t modified = tokens->size();  // the last vowel takes the modifier
  for (size_t k = 0; k < tokens->size(); ++k) {
    if ((*tokens)[k].vowel) modified = k;
  }
  UnitSpelling spelling;
  for (size_t k = 0; k < tokens->size(); ++k) {
    const Token& token = (*tokens)[k];
    const Modifier own = k == modified ? modifier : Modifier::kNone;
    // "$PAWTIL" becomes "p" and "&U~": the W is already part of the nasal phoneme, so the extra
    // increment below skips it.
    const bool nasal_aw = own == Modifier::kNasal && token.spelling == "A" &&
                          k + 1 < tokens->size() && (*tokens)[k + 1].spelling == "W";
    if (nasal_aw) {
      spelling.phonemes.emplace_back("&U~");  // espeak-ng's one phoneme for "ão"
      ++k;
    } else if (token.vowel) {
      spelling.phonemes.push_back(vowel_mnemonic(token.spelling[0], own));
    } else {
      append_words(consonant_mnemonics(token.spelling), spelling.phonemes);
    }
  }
  spelling.begins_with_vowel = tokens->front().vowel;
  // W and Y count as vowel-like endings here, so carrier_for puts a "t" after them too.
  spelling.ends_with_consonant =
      !tokens->back().vowel && tokens->back().spelling != "W" && tokens->back().spelling != "Y";
  return spelling;
}

// "$PA" gives the phonemes & p a t a with first 1 and count 2, and the text "[[&pa'ta]]". The
// closing "a" is added to every carrier, so there is always a phoneme at first + count, whose mark
// the renderer uses as the unit's end.
Carrier carrier_for(const UnitSpelling& unit) {
  Carrier carrier;
  if (!unit.begins_with_vowel) carrier.phonemes.emplace_back("&");
  carrier.first = carrier.phonemes.size();
  carrier.count = unit.phonemes.size();
  carrier.phonemes.insert(carrier.phonemes.end(), unit.phonemes.begin(), unit.phonemes.end());
  const size_t suffix = carrier.phonemes.size();
  if (!unit.ends_with_consonant) carrier.phonemes.emplace_back("t");
  carrier.phonemes.emplace_back("a");
  carrier.text = "[[";
  for (size_t k = 0; k < carrier.phonemes.size(); ++k) {
    // The stress mark goes into the text only, since the phoneme list must match the names
    // espeak-ng reports.
    if (k == suffix) carrier.text += "'";
    carrier.text += carrier.phonemes[k];
  }
  carrier.text += "]]";
  return carrier;
}

}  // namespace zorave::voicekit
