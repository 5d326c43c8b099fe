// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the voice's letter-to-sound rules: the input is the whole
// rules file. Every stored rule keeps its parts within their capacities,
// and the words of the input are converted with the rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_scratch.h"
#include "fuzz/fuzz_target.h"
#include "mbrolavoice/letter_rules.h"
#include "platform/host_files.h"

using namespace zorave;

// Hands the fuzzer its seeds and words, and drives one input through the rule code. The input goes
// to a scratch file and is loaded from there; its first bytes are then also parsed as one rule,
// converted as a word and searched for a stress position. Results of those last two calls are
// dropped, so there only a crash or a sanitizer report counts.
const std::vector<std::string>& fuzz_seeds() {
  static const std::vector<std::string> seeds = {
      "",
      "; rules\n(C)=k\n(A)=a\n#(S)#=z|between vowels\n(S)%=s2\n(RR)=rr\n%(R)=rr\n(R)[=r2\n",
      "]L(U)=w\n|(R)=rr\n_(E)\\=e\n(X)*=s2\n(Z)=z&\n(T)+=t&x\n(H)=\n(a)=never\nno parens\n(\n",
      "abcdefg(HIJKLMN)opqrstu=" + std::string(100, 'x') + "\n(\xC3O)=@&w\n",
  };
  return seeds;
}

const std::vector<std::string>& fuzz_words() {
  static const std::vector<std::string> words = {"(", ")", "=",  "|", "&", "#", "%",  "*",
                                                 "+", "[", "\\", "]", "_", ";", "\n", "CASA"};
  return words;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = fuzz_scratch_directory() + "/voice.nrl";
  // Failing to write the scratch file says nothing about the rules, so the input is skipped.
  if (!fuzz_write_file(path, bytes)) return 0;
  platform::HostFiles files;
  mbrolavoice::LetterRules rules;
  // Nonsense lines must not make loading fail: false for a file just written counts as a bug.
  if (!rules.load(files, path)) std::abort();
  const mbrolavoice::LetterRule rule = mbrolavoice::parse_rule(std::string(bytes.substr(0, 400)));
  // Context and fragment hold at most 5 bytes, the output 20.
  if (rule.left.size() > 5 || rule.fragment.size() > 5 || rule.right.size() > 5 ||
      rule.output.size() > 20) {
    std::abort();
  }
  mbrolavoice::ExceptionTable exceptions;
  // The raw word sits between fixed entries, so conversion also meets empty words and a lone comma
  // around it.
  std::vector<std::string> word_list = {"555|", "555|" + std::string(bytes.substr(0, 200)),
                                        "555|CASA", "555|,", "555|"};
  (void)rules.convert_words(word_list, exceptions);
  (void)mbrolavoice::stress_position(std::string(bytes.substr(0, 200)));
  return 0;
}
