// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the voice's prosody configuration: the input is the whole
// file. Whether it loads or not, the phrase analysis and the timing run
// over its tables with a text made of the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_scratch.h"
#include "fuzz/fuzz_target.h"
#include "mbrolavoice/phoneme_timing.h"
#include "mbrolavoice/prosody.h"
#include "platform/host_files.h"

using namespace zorave;

const std::vector<std::string>& fuzz_seeds() {
  // The section name is split after \xD3 because a hex escape takes in every hex digit that
  // follows, and the D of "DIA" is one. The seeds also vary the tables: TABHERTZ has ten values in
  // one and three in another.
  static const std::vector<std::string> seeds = {
      "",
      "[DURA\xC7\xC3O]\na=80\n__=250\nabc=70\nx=oops\n[CHAVES]\nDE=PR\n[PROS\xD3"
      "DIA]\n"
      "HERTZ=230\nTABHERTZ=70,75,80,85,90,100,110,120,130,140\n|?"
      "?|=?38\n||=555\n",
      "[PROS\xD3"
      "DIA]\nTABHERTZ=1,2,3\n[CHAVES]\nsem igual\n[DURA\xC7\xC3O]\na 80\n",
      "[DURA\xC7\xC3O]\n[CHAVES]\n[PROS\xD3"
      "DIA]\n|XX|=9\n|XX|=?\n|--|=12345\nHERTZ=-5\n",
  };
  return seeds;
}

const std::vector<std::string>& fuzz_words() {
  static const std::vector<std::string> words = {"[DURA\xC7\xC3O]\n",
                                                 "[CHAVES]\n",
                                                 "[PROS\xD3"
                                                 "DIA]\n",
                                                 "=",
                                                 "|",
                                                 ",",
                                                 "HERTZ=",
                                                 "TABHERTZ=",
                                                 "?",
                                                 "\n",
                                                 ";",
                                                 "*"};
  return words;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = fuzz_scratch_directory() + "/voice.pro";
  if (!fuzz_write_file(path, bytes)) return 0;
  platform::HostFiles files;
  // A new object for each input, so that tables from an earlier file cannot affect this one. The
  // result of load is ignored on purpose: the steps below must cope with the tables as a rejected
  // file leaves them. The callback drops the text it is given.
  mbrolavoice::Prosody prosody;
  (void)prosody.load(files, path, [](const std::string&) {});
  // The fixed start gives the analysis words, a comma and a question mark even when the input is
  // empty; 300 bytes of input bound the work.
  const std::vector<std::string> words =
      prosody.phrase_analysis("casa, de pedra? " + std::string(bytes.substr(0, 300)));
  mbrolavoice::PhonemeList phonemes;
  // Each string from the analysis becomes four list entries: itself behind a semicolon, two fixed
  // lines and an empty one. Three strings thus give twelve entries.
  for (const std::string& line : words) {
    phonemes.push_back(";" + line);
    phonemes.push_back(">a");
    phonemes.push_back("_ 30");
    phonemes.push_back("");
  }
  // The diphone list stays empty, so the timing runs without any diphone loaded. It is declared
  // before the timing, as prosody is, so both outlive it.
  mbrolavoice::DiphoneList diphones;
  mbrolavoice::PhonemeTiming timing(prosody, diphones);
  (void)timing.phoneme_timing(phonemes, 0.8, 1.0);
  return 0;
}
