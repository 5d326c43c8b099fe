// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the voice's text expansion: the input is the text. The
// result holds no digits and no control characters, and the phrase
// analysis takes it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "mbrolavoice/expansion.h"
#include "mbrolavoice/prosody.h"

using namespace zorave;

const std::vector<std::string>& fuzz_seeds() {
  static const std::vector<std::string> seeds = {
      "", "-5 5 - 3 5-3 3,14 0,05 1.000 reais 1.0000 007", "1\xBA, 1\xAA, 1o., 2as. 3000\xBA a.b",
      "Sr. Jo\xE3o TV BRT\t\r\n# ... fim.", std::string(40, '9') + "-" + std::string(20, '0')};
  return seeds;
}

const std::vector<std::string>& fuzz_words() {
  static const std::vector<std::string> words = {"-",    ".",  ",",   " ",  "0",   "9", "\xBA",
                                                 "\xAA", "o.", "as.", "Sr", "...", "-1"};
  return words;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  static const mbrolavoice::AbbreviationTable abbreviations;
  const mbrolavoice::TextExpansion expansion(abbreviations);
  const std::string expanded = expansion.expand_text(text);
  for (char c : expanded) {
    if ((c >= '0' && c <= '9') || c == '\t' || c == '\n' || c == '\r') std::abort();
  }
  static const mbrolavoice::Prosody prosody;
  (void)prosody.phrase_analysis(expanded);
  return 0;
}
