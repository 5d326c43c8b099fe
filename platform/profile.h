// SPDX-License-Identifier: GPL-3.0-or-later
// Reading one value from a settings file in the private-profile format.
#pragma once

#include <string>

namespace zorave::platform {

// A value read from a settings file never holds a line end, so this fallback
// tells a missing key (it comes back) from an empty value ("").
inline constexpr char kNoProfileValue[] = "\n";

class Profile {
 public:
  virtual ~Profile() = default;
  // The value of `key` in `section` of `file`, or `fallback`. A bare file
  // name (no separator) is looked for in the system configuration directory.
  virtual std::string get_string(const std::string& section, const std::string& key,
                                 const std::string& fallback, const std::string& file) = 0;
  // The directory that plays the role of the system directory.
  virtual std::string system_directory() = 0;
};

}  // namespace zorave::platform
