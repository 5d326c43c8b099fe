// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the settings-file writer: the input is the whole file.
// After a value is set, the reader gives that value back, and every other
// value it reads is what it read before.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_scratch.h"
#include "fuzz/fuzz_target.h"
#include "platform/posix/private_profile.h"
#include "platform/posix/profile_writer.h"

namespace {

using zorave::platform::kNoProfileValue;

// Sets one value at a time in the input's settings text and compares what the reader gives before
// and after. Each Entry plays two parts: its section and key name a value that is read in every
// round, and its value is what gets written in the round where it is the one changed. A mismatch
// aborts.
struct Entry {
  std::string section;
  std::string key;
  std::string value;
};

// The names the checks read, and the values they set.
const std::vector<Entry>& entries() {
  // The final comparison is exact, so the blanks around 12 and the quotes around v must survive
  // being written and read back.
  static const std::vector<Entry> all = {
      {"ZORAVE", "PGMZORAVE", "/opt/q"},
      {"zorave", "voz", " 12 "},
      {"A", "k", "\"v\""},
      {"A", "j", ""},
      {"Configura\xE7\xE3o", "m\xEAs", "mar\xE7o"},
  };
  return all;
}

std::string read(const std::string& path, const Entry& entry) {
  // A new reader is made for each call, so nothing an earlier one held carries over when the file
  // is rewritten.
  zorave::platform::PrivateProfile profile("");
  return profile.get_string(entry.section, entry.key, kNoProfileValue, path);
}

}  // namespace

const std::vector<std::string>& fuzz_seeds() {
  static const std::vector<std::string> seeds = {
      "",
      "[ZORAVE]\nPGMZORAVE=@/x\n[MENSIVO]\nDIRENVIA=@/saida/\n",
      "ZORAVE=VOZ\n[zorave]\r\n voz = \"12\" \r\n;comentario\r\nvoz=13\r\n\r\n[A]\r\n",
      "\xEF\xBB\xBF[a\n=b\n[]\n==\n'x'='y'\n[A]\nk='v\"\n\n\n[B]\nj=1\r",
      "[Configura\xC3\xA7\xC3\xA3o]\nm\xC3\xAAs=abril\n[A]\nk=1\n[A]\nj=2",
  };
  return seeds;
}

const std::vector<std::string>& fuzz_words() {
  static const std::vector<std::string> words = {"[",  "]",  "=", ";", "\"", "'",
                                                 "\r", "\n", "A", "k", "j",  "zorave"};
  return words;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = fuzz_scratch_directory() + "/CONFIG.INI";
  for (const Entry& changed : entries()) {
    // Every round starts again from the input's own bytes, so earlier changes do not add up.
    if (!fuzz_write_file(path, bytes)) return 0;
    std::vector<std::string> before;
    for (const Entry& entry : entries()) before.push_back(read(path, entry));
    const std::string after =
        zorave::platform::with_profile_value(bytes, changed.section, changed.key, changed.value);
    if (!fuzz_write_file(path, after)) return 0;
    for (size_t k = 0; k < entries().size(); ++k) {
      const Entry& entry = entries()[k];
      // Section and key must both match: when k in section A is changed, j shares the section but
      // must still read as it did before.
      const bool same = zorave::platform::same_profile_name(entry.section, changed.section) &&
                        zorave::platform::same_profile_name(entry.key, changed.key);
      if (read(path, entry) != (same ? changed.value : before[k])) std::abort();
    }
  }
  return 0;
}
