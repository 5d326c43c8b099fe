// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the exceptions file and the translator: the input is the
// whole exceptions file. The table must come out sorted and within its
// capacity, and every word of the input is translated with it.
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
#include "platform/host_files.h"
#include "synth/exceptions.h"
#include "synth/rules.h"
#include "synth/translator.h"

namespace {

using namespace zorave;

// Runs arbitrary bytes through the exceptions loader and then the translator. The input goes to a
// scratch file, must load whatever it holds, and gives a table whose order and lookups are checked
// before a Translator uses it with a small fixed rule set. That rule set is loaded once and kept
// for the process, so only the exceptions vary between inputs.
const synth::RuleLists& fixed_rules() {
  static const synth::RuleLists rules = [] {
    synth::RuleLists loaded;
    const std::string path = fuzz_scratch_directory() + "/regras.rgr";
    platform::HostFiles files;
    if (!fuzz_write_file(path, "#(S)#= z\n(S)=s\n(C)+=s\n(C)=k\n(A)=a\n(O)%=u\n(O)=o\n(NH)=N\n") ||
        !loaded.load(files, path)) {
      std::abort();
    }
    return loaded;
  }();
  return rules;
}

void check_table(const synth::TranslatorExceptions& exceptions) {
  if (exceptions.count() > synth::TranslatorExceptions::kCapacity) std::abort();
  // Entries are numbered from 1, so the first pair compared is 2 with 1. Equal neighbours pass;
  // only a descending pair aborts.
  for (size_t i = 2; i <= exceptions.count(); ++i) {
    if (exceptions.entry(i).word < exceptions.entry(i - 1).word) std::abort();
  }
  // Being in order is not enough: lookup must also find each stored word.
  for (size_t i = 1; i <= exceptions.count(); ++i) {
    if (!exceptions.find(exceptions.entry(i).word)) std::abort();
  }
}

// An array keeps the zero byte after the first letter; sizeof less 1 then takes the whole text
// without its closing terminator.
constexpr char kBinarySeed[] = "a\0b=c\xFF\n\n=\x01|x\r\n\xE1gua=a'gua\n";

}  // namespace

const std::vector<std::string>& fuzz_seeds() {
  static const std::vector<std::string> seeds = {
      "",
      "livro=li'vru\ncasa=kA~za|comentario\nzebra=zE^bra\nab=ab\n\na=A\n",
      "semalias\nx = y\n=z\nw=\n|=|\nlivro=um\nlivro=dois\nms=ems\n",
      "a'gua=A'gwa\npe^ssego=pe^ssegu\nassa~o=assa~w\nling\"ui\"ssa=lingwissa\n",
      std::string(300, 'p') + "=" + std::string(300, 'q') + "\ncasas=kAzas\n",
      std::string(kBinarySeed, sizeof kBinarySeed - 1),
  };
  return seeds;
}

// The delimiters of an exceptions line and the accent notation.
const std::vector<std::string>& fuzz_words() {
  static const std::vector<std::string> words = {"=", "|",  "\n", "\r\n", "'",  "`",    "^",
                                                 "~", "\"", "s",  "m",    "ss", "casa", " "};
  return words;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = fuzz_scratch_directory() + "/portug.exc";
  // A failed write says nothing about the loader, so the input is passed over.
  if (!fuzz_write_file(path, bytes)) return 0;
  platform::HostFiles files;
  synth::TranslatorExceptions exceptions;
  if (!exceptions.load(files, path)) std::abort();
  check_table(exceptions);

  synth::Translator translator(fixed_rules(), exceptions);
  (void)translator.translate_to_phonemes(bytes.substr(0, 4000));
  // Up to 50 entries are each translated as stored and again with an s added: the entry casa gives
  // "casa casas".
  for (size_t i = 1; i <= exceptions.count() && i <= 50; ++i) {
    (void)translator.translate_to_phonemes(exceptions.entry(i).word + " " +
                                           exceptions.entry(i).word + "s");
  }
  return 0;
}
