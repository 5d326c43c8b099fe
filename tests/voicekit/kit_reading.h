// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the kit's files in its tests: little-endian fields of RIFF
// files, and the settings file by section and key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>

#include "riff/little_endian.h"

namespace zorave::testing {

inline uint32_t le32(const std::string& bytes, size_t at) {
  return riff::read_u32(reinterpret_cast<const uint8_t*>(bytes.data() + at));
}
inline uint16_t le16(const std::string& bytes, size_t at) {
  return riff::read_u16(reinterpret_cast<const uint8_t*>(bytes.data() + at));
}

// The settings file as section -> key -> value (the first of each wins).
inline std::map<std::string, std::map<std::string, std::string>> read_settings(
    const std::string& text) {
  std::map<std::string, std::map<std::string, std::string>> settings;
  std::istringstream in(text);
  std::string section;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      section = line.substr(1, line.find(']') - 1);
      continue;
    }
    const size_t equals = line.find('=');
    if (equals != std::string::npos)
      settings[section].emplace(line.substr(0, equals), line.substr(equals + 1));
  }
  return settings;
}

}  // namespace zorave::testing
