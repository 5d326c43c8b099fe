// The settings-file reader of the POSIX platform: private-profile files
// ("[section]" lines and "key=value" lines) read in the system's code page.
#pragma once

#include <string>

#include "platform/profile.h"

namespace zorave::platform {

// Reads one value at a time; the file is read anew on every call, so a change
// to it is seen by the next lookup.
class PrivateProfile : public Profile {
 public:
  // `system_directory` is where bare file names are looked for (Windows-1252).
  explicit PrivateProfile(std::string system_directory);

  // Section and key names match without regard to case. Only the first
  // section of the name is searched, and the first of duplicate keys wins.
  // Values are cut to 254 characters. `fallback` (unchanged) when the file,
  // the section or the key is missing, or the file cannot be read.
  std::string get_string(const std::string& section, const std::string& key,
                         const std::string& fallback, const std::string& file) override;
  std::string system_directory() override;

 private:
  std::string path_of(const std::string& file) const;

  std::string system_directory_;
};

// The directory that plays the role of the system directory: the environment
// variable ZORAVE_SYSDIR when set and not empty, else the installation's
// family directory fixed at configure time (Windows-1252).
std::string default_system_directory();

}  // namespace zorave::platform
