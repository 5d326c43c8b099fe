// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the synthesizer library's database loader: the input is
// a database file. When it loads, every diphone of it is spoken once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "mbrolalib/diphone_synthesizer.h"
#include "tests/mbrola/mbrola_fixture.h"

// Feeds the loader arbitrary bytes: a refusal must carry an error text, and a database that loads
// is put through one synthesizer a diphone at a time, with the number of samples checked for each.
// A broken expectation aborts, which the fuzzer records as a crash.
const std::vector<std::string>& fuzz_seeds() {
  static const std::vector<std::string> seeds = [] {
    const auto bytes = zorave::mbrola::testing::fixture_database_bytes();
    const std::string whole(bytes.begin(), bytes.end());
    return std::vector<std::string>{"", "ZRDIFONE", whole.substr(0, 200), whole};
  }();
  return seeds;
}

const std::vector<std::string>& fuzz_words() {
  // The words holding zero bytes give their length, since a plain literal would end at the first
  // zero.
  static const std::vector<std::string> words = {"ZRDIFONE",
                                                 std::string("\x01\0\0\0", 4),
                                                 std::string("\x80\x3e\0\0", 4),
                                                 std::string("\xff\xff\xff\xff", 4),
                                                 std::string("\0\0\0\x80", 4),
                                                 "\x01_"};
  return words;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zorave::mbrola::DiphoneDatabase database;
  std::string error;
  if (!database.load(std::vector<unsigned char>(data, data + size), error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  zorave::mbrola::DiphoneSynthesizer synthesizer(database);
  synthesizer.set_no_error(true);
  short buffer[4096];
  // Stopping after 64 diphones bounds the work done for one input.
  for (size_t k = 0; k < database.diphones().size() && k < 64; ++k) {
    const auto& d = database.diphones()[k];
    const std::string lines =
        database.phonemes()[d.left] + " 40 50 150\n" + database.phonemes()[d.right] + " 40\n#\n";
    if (!synthesizer.write(lines, error)) std::abort();
    int total = 0;
    for (int n; (n = synthesizer.read(buffer, 4096)) > 0;) total += n;
    // The two phonemes last 40 ms each, so the pair must give exactly 80 ms of sound: 1280 samples
    // at 16000 Hz, rounded down for rates that do not divide evenly.
    if (total != 80 * database.sample_rate() / 1000) std::abort();
  }
  return 0;
}
