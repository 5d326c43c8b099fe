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

std::string read_directory(platform::Profile& profile, const std::string& key,
                           const std::string& fallback, size_t capacity) {
  // The limit applies before the separator is added, and to the fallback too. A 79-character value
  // without a final separator therefore comes back 80 characters long.
  return platform::with_trailing_separator(
      read_system_copy(profile, kSection, key, fallback, capacity));
}

}  // namespace

DirectoryDefaults installed_directory_defaults(platform::Installation& installation) {
  const std::string family = platform::with_trailing_separator(installation.family_directory());
  return DirectoryDefaults{family + "som/letras", family + "som/difones"};
}

std::string letters_directory(platform::Profile& profile, const DirectoryDefaults& defaults) {
  return read_directory(profile, "DIRLETRAS", defaults.letters, kValueCapacity);
}

std::string synthesizer_letters_directory(platform::Profile& profile,
                                          const DirectoryDefaults& defaults) {
  // Shares its default with letters_directory but has the shorter limit, so a long path can be cut
  // here and stay whole there.
  return read_directory(profile, "dirLetras", defaults.letters, kSynthesizerDirectoryCapacity);
}

std::string diphone_directory(platform::Profile& profile, const DirectoryDefaults& defaults) {
  return read_directory(profile, "DIRDIFONES", defaults.diphones, kSynthesizerDirectoryCapacity);
}

}  // namespace zorave::config
