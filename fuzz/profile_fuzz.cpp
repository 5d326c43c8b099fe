// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the settings-file reader: the input is the whole file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "config/configuration.h"
#include "fuzz/fuzz_scratch.h"
#include "fuzz/fuzz_target.h"
#include "platform/posix/private_profile.h"

namespace {

// Section and key names taken from the first line of the input, so that the
// fuzzer can steer the reader into the sections it invents.
void names_from_first_line(std::string_view bytes, std::string& section, std::string& key) {
  const std::string_view line = bytes.substr(0, bytes.find('\n'));
  const size_t split = line.find('=');
  section = std::string(line.substr(0, split));
  if (split != std::string_view::npos) key = std::string(line.substr(split + 1));
}

constexpr char kBinarySeed[] = "[Z\0RAVE]\nk=\xFF\xFE\xC3\xA3\x00v\n";

}  // namespace

const std::vector<std::string>& fuzz_seeds() {
  static const std::vector<std::string> seeds = {
      "",
      "[ZORAVE]\nPGMZORAVE=@/x\n[MENSIVO]\nDIRENVIA=@/saida/\n",
      "ZORAVE=VOZ\n[zorave]\r\n voz = \"12\" \r\n;comentario\r\nvoz=13\r\n",
      "[a\n=b\n[]\n==\n'x'='y'\n[A]\nk='v\"\n",
      std::string(kBinarySeed, sizeof kBinarySeed - 1),
  };
  return seeds;
}

// The characters that make up the settings file's structure.
const std::vector<std::string>& fuzz_words() {
  static const std::vector<std::string> words = {"[", "]", "=", ";",  "\"",
                                                 "'", "@", "/", "\r", "\n"};
  return words;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string& directory = fuzz_scratch_directory();
  if (!fuzz_write_file(directory + "/" + zorave::config::kSettingsFileName, bytes)) return 0;

  zorave::platform::PrivateProfile profile(directory);
  std::string section;
  std::string key;
  names_from_first_line(bytes, section, key);
  const char* const fixed[][2] = {{"ZORAVE", "PGMZORAVE"}, {"zorave", "voz"}, {"", ""}};
  for (const auto& names : fixed) {
    const std::string value =
        profile.get_string(names[0], names[1], "-", zorave::config::kSettingsFileName);
    if (value.size() > 254) std::abort();
  }
  const std::string value =
      profile.get_string(section, key, "", directory + "/" + zorave::config::kSettingsFileName);
  if (value.size() > 254) std::abort();
  return 0;
}
