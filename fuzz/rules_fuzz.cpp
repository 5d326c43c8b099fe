// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the rules file and the translator: the input is the whole
// rules file. The synthesizer starts with it, translates fixed texts and
// the input itself, and synthesizes every phoneme string into memory from a
// small unit database.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_scratch.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/fuzz_voice.h"
#include "platform/host_files.h"
#include "synth/rules.h"

namespace {

using namespace zorave;

// An exceptions file and a unit database of a few units, one
// of them pointing past the end of the data file.
bool write_fixed_files(const std::string& directory) {
  const std::string index = unit_index_entry("$A", 300, 0) + unit_index_entry("$KA", 900, 300) +
                            unit_index_entry("$NN", 200, 1200) +
                            unit_index_entry("$S", 5000, 1400) +
                            unit_index_entry("$ZA", 100, 999999);
  return fuzz_write_file(directory + "/portug.exc", "casa=kA~za\nlivro=li'vru\n") &&
         fuzz_write_file(directory + "/F.IND", index) &&
         fuzz_write_file(directory + "/F.DIF", std::string(1600, '\x50'));
}

void check_rules(const synth::RuleLists& rules) {
  for (int code = synth::RuleLists::kFirstCode; code <= synth::RuleLists::kLastCode; ++code) {
    for (const synth::TranslationRule& rule : rules.list_for(static_cast<unsigned char>(code))) {
      if (rule.match.empty() || rule.match.front() != static_cast<char>(code)) std::abort();
      if (rule.left.size() > 5 || rule.match.size() > 5 || rule.right.size() > 5 ||
          rule.output.size() > 11) {
        std::abort();
      }
    }
  }
}

constexpr char kBinarySeed[] = "(A\0)=a\xFF\n\x01(\xE1)=\x00\n#(S)#= z\r\n";

}  // namespace

const std::vector<std::string>& fuzz_seeds() {
  static const std::vector<std::string> seeds = {
      "",
      "#(S)#= z\n(S)=s|regra geral\n(C)+=s\n(C)=k\n(A)=a\n(O)%=u\n(O)=o\n(A~O)=a~w\n",
      "%(R)= rr\n|(R)= rr\n(R)[=r\n(L)[=w\n](S)\\= z\n_(E)&=e\n(QU)+= k\n(T)*= tch\n",
      "(A')=A\n(E^)=e^\n(O~E)=o~y\n(_)= /_\n( )=\n(3)= tres\n(CH)= x\n(NH)= ny\n",
      "sem parenteses\n()=x\n(a)=a\nABCDEFG(ABCDEFG)HIJKLMN=abcdefghijklmn\n(A)==|\n",
      std::string(kBinarySeed, sizeof kBinarySeed - 1),
  };
  return seeds;
}

// The delimiters of a rule line, the context symbols and phoneme letters.
const std::vector<std::string>& fuzz_words() {
  static const std::vector<std::string> words = {"(", ")",  "=", "|",  "\n", "#", "%",   "&",
                                                 "*", "+",  "[", "\\", "]",  "_", " ",   "A",
                                                 "S", "CH", "'", "~",  "^",  "/", "a~w", " z"};
  return words;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string& directory = fuzz_scratch_directory();
  static const bool fixed = write_fixed_files(directory);
  if (!fixed || !fuzz_write_file(directory + "/regras.rgr", bytes)) return 0;
  static FuzzVoice voice(directory);

  synth::RuleLists rules;
  if (!rules.load(voice.files, directory + "/regras.rgr")) std::abort();
  check_rules(rules);

  synth::Synthesizer& synthesizer = voice.synthesizer;
  synthesizer.release_synthesizer();
  if (synthesizer.start_synthesizer(voice.directories) != 0) std::abort();
  const std::string texts[] = {
      "casa livros d'\xE1gua a\xE7\xE3o, Whisky w3 BCD.",
      std::string(bytes.substr(0, 999)),
  };
  for (const std::string& text : texts) {
    const std::string phonemes = synthesizer.translate_to_phonemes(text);
    synthesizer.synthesize_phonemes(phonemes, false);
    synthesizer.synthesize_phonemes(phonemes, true);
  }
  synthesizer.synthesize_phonemes(bytes.substr(0, 1000), false);
  voice.capture.clear();
  return 0;
}
