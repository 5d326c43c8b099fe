// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/win32_profile.h"

#include <windows.h>

#include <utility>

#include "platform/posix/private_profile.h"

namespace zorave::platform {
namespace {

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

bool is_bare_name(const std::string& file) {
  return file.find_first_of("\\/:") == std::string::npos;
}

}  // namespace

Win32Profile::Win32Profile(std::string system_directory)
    : system_directory_(std::move(system_directory)) {}

std::string Win32Profile::get_string(const std::string& section, const std::string& key,
                                     const std::string& fallback, const std::string& file) {
  const std::string path = path_of(file);
  // A name the functions would end early at its NUL is not the one asked for.
  for (const std::string* text : {&section, &key, &path}) {
    if (text->find('\0') != std::string::npos) return fallback;
  }
  // A value never holds a line end, so this default tells a missing key
  // from an empty value.
  char value[kMaxProfileValueLength + 1] = {};
  const DWORD length = ::GetPrivateProfileStringA(section.c_str(), key.c_str(), kNoProfileValue,
                                                  value, sizeof value, path.c_str());
  const std::string found(value, length);
  return found == kNoProfileValue ? fallback : found;
}

std::string Win32Profile::system_directory() {
  return system_directory_;
}

std::string Win32Profile::path_of(const std::string& file) const {
  if (!is_bare_name(file) || system_directory_.empty()) return file;
  return is_separator(system_directory_.back()) ? system_directory_ + file
                                                : system_directory_ + "\\" + file;
}

}  // namespace zorave::platform
