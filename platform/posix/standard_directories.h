// SPDX-License-Identifier: GPL-3.0-or-later
// The rules by which the family's programs find things by the system's
// conventions: the installation's data and libraries beside the programs,
// and the user's own directories.
#pragma once

#include <string>
#include <string_view>

namespace zorave::platform {

// The family directory for a program at `program_path`:
// ZORAVE_FAMILY_FROM_PROGRAMS (the data directory as seen from the programs'
// directory, "../share/zorave") joined to the program's directory, so that
// an installation works under any prefix and wherever it is moved. In the
// text of `program_path` (UTF-8 or Windows-1252); "" when the path is not
// absolute (not known).
std::string family_directory_of(const std::string& program_path);

// Where the installation's own shared libraries are for a program at
// `program_path`: ZORAVE_LIBRARY_FROM_PROGRAMS (the family's library
// directory as seen from the programs' directory, "../lib/zorave", or
// "../lib/x86_64-linux-gnu/zorave" with a multiarch library directory)
// joined to the program's directory; "" when the path is not absolute.
std::string library_directory_of(const std::string& program_path);

// A user's base directory: `variable` (the value of an XDG variable such as
// XDG_CONFIG_HOME, or null) when it is an absolute path, else `home`
// followed by "/" and `below_home` (".config") when `home` is absolute;
// "" when neither is known. UTF-8.
std::string user_base_directory(const char* variable, const char* home,
                                std::string_view below_home);

// The user's own configuration directory of the family:
// $XDG_CONFIG_HOME/zorave, or ~/.config/zorave; "" when neither is known.
// UTF-8.
std::string user_settings_directory(const char* config_home, const char* home);

}  // namespace zorave::platform
