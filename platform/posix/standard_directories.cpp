// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/standard_directories.h"

#include <filesystem>

#ifndef ZORAVE_FAMILY_FROM_PROGRAMS
// Derives directories from text alone, without looking at the disk: the installation's from the
// program's path, the user's from values the caller passes in. An empty string means not known, so
// callers must test for it before they append a name.
#define ZORAVE_FAMILY_FROM_PROGRAMS "../share/zorave"
#endif
#ifndef ZORAVE_LIBRARY_FROM_PROGRAMS
#define ZORAVE_LIBRARY_FROM_PROGRAMS "../lib/zorave"
#endif

namespace zorave::platform {
namespace {

// The program "/usr/bin/zorave" gives "/usr/bin" joined to "../share/zorave", which normalizes to
// "/usr/share/zorave"; symbolic links are not resolved.
std::string beside_program(const std::string& program_path, const char* relative) {
  const std::filesystem::path program(program_path);
  if (!program.is_absolute()) return std::string();
  return (program.parent_path() / relative).lexically_normal().string();
}

}  // namespace

std::string family_directory_of(const std::string& program_path) {
  return beside_program(program_path, ZORAVE_FAMILY_FROM_PROGRAMS);
}

std::string library_directory_of(const std::string& program_path) {
  return beside_program(program_path, ZORAVE_LIBRARY_FROM_PROGRAMS);
}

std::string user_base_directory(const char* variable, const char* home,
                                std::string_view below_home) {
  if (variable != nullptr && variable[0] == '/') return variable;
  if (home != nullptr && home[0] == '/') return std::string(home) + "/" + std::string(below_home);
  return std::string();
}

std::string user_settings_directory(const char* config_home, const char* home) {
  const std::string base = user_base_directory(config_home, home, ".config");
  // Appending to an empty base would give "/zorave", a directory at the root.
  return base.empty() ? base : base + "/zorave";
}

}  // namespace zorave::platform
