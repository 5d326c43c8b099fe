// SPDX-License-Identifier: GPL-3.0-or-later
// The directories of the talking services and of the built-in synthesizer,
// read from section "TRADUTOR" of the system copy of the settings file.
// Every directory comes back with a trailing separator, unless it is empty.
// A value that begins with "@" names a place in the program directory, as
// in every other value: PGMZORAVE of the same file, or when that names none
// (empty or beginning with "@") the installation's family directory.
#pragma once

#include <cstddef>
#include <string>

#include "platform/installation.h"
#include "platform/profile.h"

namespace zorave::config {

// The longest value of the settings file.
inline constexpr size_t kValueCapacity = 254;
// The synthesizer reads its two directories into shorter texts.
inline constexpr size_t kSynthesizerDirectoryCapacity = 79;

// The directories used when the settings file names none.
struct DirectoryDefaults {
  std::string letters;
  std::string diphones;
  // What a leading "@" stands for when PGMZORAVE names no directory.
  std::string family;
};

// Under the installation's family directory: "som/letras" and
// "som/difones", and the family directory itself.
DirectoryDefaults installed_directory_defaults(platform::Installation& installation);

// The shared recordings of the talking services: "DIRLETRAS", at most 254
// characters.
std::string letters_directory(platform::Profile& profile, const DirectoryDefaults& defaults);

// The synthesizer's character recordings: "dirLetras", at most 79 characters.
std::string synthesizer_letters_directory(platform::Profile& profile,
                                          const DirectoryDefaults& defaults);

// The synthesizer's rules, exceptions and unit database: "DIRDIFONES", at
// most 79 characters.
std::string diphone_directory(platform::Profile& profile, const DirectoryDefaults& defaults);

}  // namespace zorave::config
