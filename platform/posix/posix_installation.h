// SPDX-License-Identifier: GPL-3.0-or-later
// The installation on POSIX: the family's data and libraries beside the
// programs, the system directory that ZORAVE_SYSDIR names or else the user's
// own, and the user's directories by the desktop's conventions.
#pragma once

#include <string>

#include "platform/installation.h"

namespace zorave::platform {

// What the places are chosen from: the values of the environment (UTF-8,
// null when unset) and the installation's directories as found from the
// running program (Windows-1252).
struct InstallationSources {
  const char* system_directory = nullptr;  // ZORAVE_SYSDIR
  const char* config_home = nullptr;       // XDG_CONFIG_HOME
  const char* data_home = nullptr;         // XDG_DATA_HOME
  const char* home = nullptr;              // HOME
  std::string family_directory;
  std::string library_directory;

  // This process's environment and the installation of its program.
  static InstallationSources of_this_process();
};

// The places are chosen once, when it is made.
class PosixInstallation : public Installation {
 public:
  // The installation of this process.
  PosixInstallation();
  explicit PosixInstallation(const InstallationSources& sources);

  std::string family_directory() override { return family_directory_; }
  std::string library_directory() override { return library_directory_; }
  // ZORAVE_SYSDIR when set and not empty; else the user's own
  // $XDG_CONFIG_HOME/zorave (~/.config/zorave when that is unset or not an
  // absolute path); the family directory when no home is known.
  std::string system_directory() override { return system_directory_; }
  // $XDG_CONFIG_HOME/zorave or ~/.config/zorave, unless ZORAVE_SYSDIR is set
  // and not empty.
  std::string user_settings_directory() override { return user_settings_directory_; }
  // $XDG_DATA_HOME/zorave, or ~/.local/share/zorave.
  std::string user_data_directory() override { return user_data_directory_; }

 private:
  std::string family_directory_;
  std::string library_directory_;
  std::string system_directory_;
  std::string user_settings_directory_;
  std::string user_data_directory_;
};

}  // namespace zorave::platform
