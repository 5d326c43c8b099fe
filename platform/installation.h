// SPDX-License-Identifier: GPL-3.0-or-later
// Where the installation the running program belongs to keeps its data and
// libraries, which directory plays the role of the system directory, and
// where the user keeps their own settings and data.
#pragma once

#include <string>

namespace zorave::platform {

class Installation {
 public:
  virtual ~Installation() = default;
  // The family directory, holding the installation's data and the settings
  // template (Windows-1252); "" when it is not known.
  virtual std::string family_directory() = 0;
  // Where the installation's own shared libraries are (Windows-1252); ""
  // when it is not known.
  virtual std::string library_directory() = 0;
  // The directory that plays the role of the system directory, where a bare
  // settings file name is looked for (Windows-1252).
  virtual std::string system_directory() = 0;
  // The user's own settings directory when it is the system directory, so
  // that the user's settings file belongs there (UTF-8); "" when the system
  // directory is one named for the programs, or no home is known.
  virtual std::string user_settings_directory() = 0;
  // The user's own data directory of the family (UTF-8); "" when no home is
  // known.
  virtual std::string user_data_directory() = 0;
};

}  // namespace zorave::platform
