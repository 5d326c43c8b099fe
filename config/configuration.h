// SPDX-License-Identifier: GPL-3.0-or-later
// Configuration lookup: values of the family's settings file with the "@"
// marker for the program directory expanded.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/installation.h"
#include "platform/profile.h"

namespace zorave::config {

// The name of the family's settings file, in the system configuration
// directory or in the start directory.
inline const std::string kSettingsFileName = "ZORAVE.INI";

class Configuration {
 public:
  // `installed_program_directory` is the program directory of the system
  // copy when that names none (PGMZORAVE empty or beginning with "@"): the
  // installation's family directory, given when the system directory is the
  // user's own, whose file must not tie itself to one place of the
  // installation. Empty, and for the start directory's copy, the start
  // directory serves.
  Configuration(platform::Profile& profile, platform::FileSystem& files,
                std::string start_directory, std::string installed_program_directory = {});

  // The value of `key` in `section` (empty: "ZORAVE") of the settings file,
  // with every "@" marker expanded, or "" when there is none.
  std::string lookup(const std::string& section, const std::string& key);

  const std::string& start_directory() const;

  // The settings file handed to the profile reader: the bare name when the
  // system directory has the file, else the start directory's copy.
  std::string settings_file();
  // The full path of the settings file the lookup reads; empty when there
  // is neither copy, or the one read cannot be read.
  std::string settings_path();
  // What is wrong with the copies of the settings file, one text for each
  // copy that exists but cannot be read or is not a regular file (such as
  // a directory of that name, which the lookup passes over), naming it:
  // "the settings file PATH cannot be read: Permission denied".
  std::vector<std::string> settings_faults();
  // The system copy's full path, the only one some settings are read from.
  std::string system_settings_path();

 private:
  std::string program_directory(const std::string& file);
  std::string expand_markers(std::string value, const std::string& file);

  platform::Profile& profile_;
  platform::FileSystem& files_;
  std::string start_directory_;
  std::string installed_program_directory_;
};

// The installed program directory of a Configuration on `installation`:
// its family directory when the system directory is the user's own settings
// directory, else "".
std::string installed_program_directory(platform::Installation& installation);

// The start directory: the current directory with one trailing "/" removed
// (so the root directory becomes "").
std::string start_directory_from(std::string current_directory);

}  // namespace zorave::config
