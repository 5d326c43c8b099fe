// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/posix_installation.h"

#include <cstdlib>

#include "platform/encoding.h"
#include "platform/posix/posix_process.h"
#include "platform/posix/standard_directories.h"

namespace zorave::platform {
namespace {

// Chooses the installation's directories from environment values and the program's location.
// of_this_process() gathers the sources, and the constructor turns them into strings once, so
// later changes to the environment have no effect. An empty variable counts as unset where this
// helper tests it.
bool named(const char* value) {
  return value != nullptr && *value != '\0';
}

std::string system_directory_from(const InstallationSources& sources) {
  // Environment values are converted to Windows-1252; the family directory below already is, so it
  // is returned unchanged.
  if (named(sources.system_directory)) return utf8_to_cp1252(sources.system_directory);
  const std::string own = user_settings_directory(sources.config_home, sources.home);
  if (!own.empty()) return utf8_to_cp1252(own);
  return sources.family_directory;
}

std::string user_settings_directory_from(const InstallationSources& sources) {
  // Empty when ZORAVE_SYSDIR is in force, so the user's settings do not mix with that directory.
  // Otherwise the path stays unconverted, unlike the system directory.
  if (named(sources.system_directory)) return std::string();
  return user_settings_directory(sources.config_home, sources.home);
}

std::string user_data_directory_from(const InstallationSources& sources) {
  const std::string base = user_base_directory(sources.data_home, sources.home, ".local/share");
  // An empty base stays empty; appending would yield "/zorave" at the root.
  return base.empty() ? base : base + "/zorave";
}

}  // namespace

InstallationSources InstallationSources::of_this_process() {
  const std::string program = running_program_path();
  return {std::getenv("ZORAVE_SYSDIR"), std::getenv("XDG_CONFIG_HOME"),
          std::getenv("XDG_DATA_HOME"), std::getenv("HOME"),
          family_directory_of(program), library_directory_of(program)};
}

PosixInstallation::PosixInstallation()
    : PosixInstallation(InstallationSources::of_this_process()) {}

PosixInstallation::PosixInstallation(const InstallationSources& sources)
    : family_directory_(sources.family_directory),
      library_directory_(sources.library_directory),
      system_directory_(system_directory_from(sources)),
      user_settings_directory_(user_settings_directory_from(sources)),
      user_data_directory_(user_data_directory_from(sources)) {}

}  // namespace zorave::platform
