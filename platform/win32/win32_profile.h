// SPDX-License-Identifier: GPL-3.0-or-later
// The settings-file reader of Windows: the system's own private-profile
// functions, with bare file names looked for in the system directory.
#pragma once

#include <string>

#include "platform/profile.h"

namespace zorave::platform {

class Win32Profile : public Profile {
 public:
  // `system_directory`: the installation's (the one ZORAVE_SYSDIR names, or
  // else the Windows directory), where bare file names are looked for.
  explicit Win32Profile(std::string system_directory);

  // Through GetPrivateProfileStringA, which reads the file anew on every
  // call; values are cut to 254 characters. `fallback` (unchanged) when the
  // file, the section or the key is missing.
  std::string get_string(const std::string& section, const std::string& key,
                         const std::string& fallback, const std::string& file) override;
  std::string system_directory() override;

  // Where `file` is: a bare name in the system directory, anything else as given.
  std::string path_of(const std::string& file) const;

 private:
  std::string system_directory_;
};

}  // namespace zorave::platform
