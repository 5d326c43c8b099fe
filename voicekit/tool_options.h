// SPDX-License-Identifier: GPL-3.0-or-later
// The command lines of the kit's tools: "--key value" pairs, some of them
// required, with defaults for others.
#pragma once

#include <initializer_list>
#include <map>
#include <string>

namespace zorave::voicekit {

struct ToolOptions {
  std::map<std::string, std::string> values;

  std::string get(const std::string& key) const {
    const auto found = values.find(key);
    return found == values.end() ? "" : found->second;
  }

  // Takes every "--key value" pair; false when a word is out of place or a
  // required key is missing or empty.
  bool parse(int argc, char** argv, std::initializer_list<const char*> required) {
    for (int k = 1; k < argc; k += 2) {
      const std::string key = argv[k];
      if (k + 1 >= argc || key.rfind("--", 0) != 0) return false;
      values[key] = argv[k + 1];
    }
    for (const char* key : required) {
      if (get(key).empty()) return false;
    }
    return true;
  }
};

}  // namespace zorave::voicekit
