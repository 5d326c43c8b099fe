// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the synthesizer library's phoneme lines: the input is
// written to a synthesizer over a small database, with no-error on or off
// by its first byte, then flushed and read in pieces. The sound read must
// never be longer than the durations written allow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "mbrolalib/diphone_synthesizer.h"
#include "tests/mbrola/mbrola_fixture.h"

const std::vector<std::string>& fuzz_seeds() {
  static const std::vector<std::string> seeds = {
      "",
      "\x00_ 50\r\na 92 80 253\r\ns 80\r\ni 64 50 207\r\n\r\n_ 100\r\n",
      "\x01;casa\r\ni 100\r\ns 100\r\n#\r\na 10 0 90 100 400\r\n",
      "\x00a -5\nb 10\na\na 100 50\na 1e30\n",
  };
  return seeds;
}

const std::vector<std::string>& fuzz_words() {
  static const std::vector<std::string> words = {"_",   "a",  "i", "s",  " ",   "\r\n", "#", ";",
                                                 "100", "50", "0", "-1", "1e9", "nan",  "."};
  return words;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const zorave::mbrola::DiphoneDatabase database =
      zorave::mbrola::testing::fixture_database();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  zorave::mbrola::DiphoneSynthesizer synthesizer(database);
  synthesizer.set_no_error(!bytes.empty() && (bytes[0] & 1) != 0);
  std::string error;
  const bool written = synthesizer.write(bytes.substr(bytes.empty() ? 0 : 1), error);
  if (!written && error.empty()) std::abort();
  synthesizer.flush();
  short buffer[997];
  size_t total = 0;
  for (int n; (n = synthesizer.read(buffer, 997)) > 0;) total += static_cast<size_t>(n);
  // At most a minute a phoneme, and a line is at least two bytes.
  if (total > (size / 2 + 1) * 60 * 16000) std::abort();
  return 0;
}
