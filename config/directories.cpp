// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/directories.h"

#include "config/system_copy.h"
#include "platform/paths.h"

namespace zorave::config {
namespace {

// Reads the sound directories from one section of the system copy, each with its own default and
// length limit. The defaults are built once from the installation's family directory and handed in
// by the caller.
constexpr const char* kSection = "TRADUTOR";

// The value with a leading "@" replaced by the program directory. The
// capacity applies to the value as written; the directory put in its place
// is not cut.
std::string expand_leading_marker(platform::Profile& profile, std::string value,
                                  const DirectoryDefaults& defaults) {
  if (!value.starts_with('@')) return value;
  std::string program = read_system_copy(profile, "ZORAVE", "PGMZORAVE", "", kValueCapacity);
  if (program.empty() || program.front() == '@') program = defaults.family;
  return value.replace(0, 1, program);
}

std::string read_directory(platform::Profile& profile, const std::string& key,
                           const DirectoryDefaults& defaults, const std::string& fallback,
                           size_t capacity) {
  return platform::with_trailing_separator(expand_leading_marker(
      profile, read_system_copy(profile, kSection, key, fallback, capacity), defaults));
}

}  // namespace

DirectoryDefaults installed_directory_defaults(platform::Installation& installation) {
  const std::string family = installation.family_directory();
  const std::string below = platform::with_trailing_separator(family);
  return DirectoryDefaults{below + "som/letras", below + "som/difones", family};
}

std::string letters_directory(platform::Profile& profile, const DirectoryDefaults& defaults) {
  return read_directory(profile, "DIRLETRAS", defaults, defaults.letters, kValueCapacity);
}

std::string synthesizer_letters_directory(platform::Profile& profile,
                                          const DirectoryDefaults& defaults) {
  return read_directory(profile, "dirLetras", defaults, defaults.letters,
                        kSynthesizerDirectoryCapacity);
}

std::string diphone_directory(platform::Profile& profile, const DirectoryDefaults& defaults) {
  return read_directory(profile, "DIRDIFONES", defaults, defaults.diphones,
                        kSynthesizerDirectoryCapacity);
}

}  // namespace zorave::config
