// SPDX-License-Identifier: GPL-3.0-or-later
// The installation on Windows: the family's data found from the program's
// place as on POSIX (ZORAVE_FAMILY_FROM_PROGRAMS below the programs'
// directory), the shared libraries beside the programs (where Windows looks
// for a program's DLLs), the system directory that ZORAVE_SYSDIR names or
// else the Windows directory, and the user's data in the application data
// directory. Every place is in the ANSI code page, backslashes and drive
// letters as they are.
#pragma once

#include <string>

#include "platform/installation.h"

namespace zorave::platform {

// What the places are chosen from.
struct Win32InstallationSources {
  std::string program_path;
  const char* system_directory = nullptr;  // ZORAVE_SYSDIR; null when unset
  std::string windows_directory;
  const char* application_data = nullptr;  // APPDATA; null when unset

  static Win32InstallationSources of_this_process();
};

class Win32Installation : public Installation {
 public:
  Win32Installation();
  explicit Win32Installation(const Win32InstallationSources& sources);

  std::string family_directory() override { return family_directory_; }
  std::string library_directory() override { return library_directory_; }
  std::string system_directory() override { return system_directory_; }
  // The Windows directory is shared by every user: a user's settings file
  // is never made there.
  std::string user_settings_directory() override { return {}; }
  std::string user_data_directory() override { return user_data_directory_; }

 private:
  std::string family_directory_;
  std::string library_directory_;
  std::string system_directory_;
  std::string user_data_directory_;
};

// `relative` (with '/' between its parts, ".." going up) from `directory`,
// written with backslashes; "" when `directory` is "".
std::string windows_path_below(const std::string& directory, const std::string& relative);
// The directory part of `path`, without the separator (a drive's root
// keeps it: "C:\").
std::string windows_parent_directory(const std::string& path);

}  // namespace zorave::platform
