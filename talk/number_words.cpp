// SPDX-License-Identifier: GPL-3.0-or-later
#include "talk/number_words.h"

#include <array>

#include "text/cardinal_words.h"

namespace zorave::talk {
namespace {

// In these tables the index is the digit itself; the empty entries of the later ones hold the
// places of digits without a word there, so that kTens[2] is "vinte".
constexpr std::array<std::string_view, 10> kUnits = {"zero",  "um",   "dois", "tres", "quatro",
                                                     "cinco", "seis", "sete", "oito", "nove"};
constexpr std::array<std::string_view, 10> kTeens = {
    "dez",    "onze",      "doze",      "treze",   "quatorze",
    "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
constexpr std::array<std::string_view, 10> kTens = {"",         "",          "vinte",    "trinta",
                                                    "quarenta", "cinquenta", "sessenta", "setenta",
                                                    "oitenta",  "noventa"};
constexpr std::array<std::string_view, 10> kHundreds = {
    "",           "cento",      "duzentos",   "trezentos",  "quatrocentos",
    "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};
// Includes the leading "_", so seven letters of the word remain: "quatorze" gives "_quatorz".
constexpr size_t kRecordingNameLength = 8;

// The number words of the recordings' names.
constexpr text::NumberGroupWords kGroupWords{kUnits, kTeens, kTens, kHundreds};

}  // namespace

std::string number_to_words(uint64_t number) {
  return text::cardinal_words(kGroupWords, text::kScaleWords, number);
}

std::string word_recording_name(std::string_view word, bool feminine) {
  std::string name(word);
  for (char& c : name) {
    // These are the single bytes of "ã" and "õ" in code page 1252, so the words must arrive in
    // that encoding, not UTF-8: "milhões" becomes "_milhoes".
    if (c == '\xE3') c = 'a';
    if (c == '\xF5') c = 'o';
  }
  // Cut to length, "dezesseis" and "dezessete" would both be "_dezesse"; this spelling keeps their
  // recordings apart.
  if (name == "dezessete") name = "dezeset";
  name.insert(0, 1, '_');
  if (name.size() > kRecordingNameLength) name.resize(kRecordingNameLength);
  // Compared with the "_" already in front, and only for the whole name, so "duzentos" has no
  // feminine form here.
  if (feminine && name == "_um") return "_uma";
  if (feminine && name == "_dois") return "_duas";
  return name;
}

// Runs of blanks separate words and give no empty names, so the blank that ends "mil " is
// harmless. The pieces are views into `words`; the count must be known before the last word can be
// told.
std::vector<std::string> word_recording_names(std::string_view words, bool feminine) {
  std::vector<std::string_view> split;
  for (size_t at = 0; at < words.size();) {
    const size_t start = words.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    const size_t end = std::min(words.find(' ', start), words.size());
    split.push_back(words.substr(start, end - start));
    at = end;
  }
  std::vector<std::string> names;
  for (size_t k = 0; k < split.size(); ++k) {
    // With `feminine`, "vinte e um" gives "_vinte", "_e" and "_uma".
    names.push_back(word_recording_name(split[k], feminine && k + 1 == split.size()));
  }
  return names;
}

}  // namespace zorave::talk
