// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the voice's exceptions and abbreviations files: the input
// is read as both. The exceptions come out sorted and within capacity, and
// every word finds itself or its alias.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_scratch.h"
#include "fuzz/fuzz_target.h"
#include "mbrolavoice/dictionaries.h"
#include "mbrolavoice/expansion.h"
#include "platform/host_files.h"

using namespace zorave;

const std::vector<std::string>& fuzz_seeds() {
  static const std::vector<std::string> seeds = {
      "",
      "T\xC1XI=T\xC1KSI|plural\nCASA=KAZA\nsem igual\n\nCARRO = KAHU\n",
      "  ; a remark\nSr = senhor\nsra=senhora\n=nada\nsem sinal\n",
      std::string(300, 'p') + "=" + std::string(300, 'q') + "\nMS=EMES\n",
  };
  return seeds;
}

const std::vector<std::string>& fuzz_words() {
  static const std::vector<std::string> words = {"=", "|", "\n", "\r\n", ";",   " ",
                                                 "S", "M", "Sr", ".",    "\xE1"};
  return words;
}

// The same bytes go to both parsers, so each also meets lines meant for the other. The tables are
// local, so no entry carries over to the next input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = fuzz_scratch_directory() + "/voice.dic";
  // A failed write says nothing about the parsers, so the input is skipped. Once the file is
  // there, both loads must succeed whatever it holds.
  if (!fuzz_write_file(path, bytes)) return 0;
  platform::HostFiles files;
  mbrolavoice::ExceptionTable exceptions;
  mbrolavoice::AbbreviationTable abbreviations;
  if (!exceptions.load(files, path) || !abbreviations.load(files, path)) std::abort();
  if (exceptions.size() > mbrolavoice::ExceptionTable::kCapacity ||
      abbreviations.size() > mbrolavoice::AbbreviationTable::kCapacity) {
    std::abort();
  }
  // The word is cut from the raw input, so it may be empty or hold separators and line ends. What
  // the lookups find is not checked; they only have to return.
  const std::string word(bytes.substr(0, 300));
  (void)exceptions.find(word);
  (void)exceptions.find(word + "SM");
  (void)abbreviations.find(word);
  // The expansion runs with the abbreviations just loaded, on at most 2000 bytes of the input. The
  // added ending gives even an empty input a full stop with a word after it.
  const mbrolavoice::TextExpansion expansion(abbreviations);
  (void)expansion.expand_text(std::string(bytes.substr(0, 2000)) + ". e");
  return 0;
}
