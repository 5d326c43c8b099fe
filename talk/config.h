// Configuration lookup: values of the family's settings file, ZORAVE.INI,
// with the "@" marker for the program directory expanded.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/profile.h"

namespace zorave::talk {

class Configuration {
 public:
  Configuration(platform::Profile& profile, platform::FileSystem& files,
                std::string start_directory);

  // The value of `key` in `section` (empty: "ZORAVE") of the settings file,
  // with every "@" marker expanded, or "" when there is none.
  std::string lookup(const std::string& section, const std::string& key);

  const std::string& start_directory() const;

  // The settings file handed to the profile reader: the bare name
  // "ZORAVE.INI" when the system directory has one, else the start
  // directory's ZORAVE.INI.
  std::string settings_file();

 private:
  std::string program_directory(const std::string& file);
  std::string expand_markers(std::string value, const std::string& file);

  platform::Profile& profile_;
  platform::FileSystem& files_;
  std::string start_directory_;
};

// The start directory: the current directory with one trailing "/" removed
// (so the root directory becomes "").
std::string start_directory_from(std::string current_directory);

// A number read the lenient way; never fails. Leading blanks are skipped, then
// either an optional sign and decimal digits, or hexadecimal digits after "$",
// "x", "X", "0x" or "0X". Reading stops at the first character that does not
// fit, and the digits read so far make the value ("" and "abc" give 0). A value
// beyond the 32-bit signed range saturates to INT32_MIN or INT32_MAX; so does
// hexadecimal, which means "$FFFFFFFF" gives INT32_MAX, not -1.
int32_t lenient_number(std::string_view text);

}  // namespace zorave::talk
