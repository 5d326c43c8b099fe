// SPDX-License-Identifier: GPL-3.0-or-later
// The rules for names of directories on this platform.
#pragma once

#include <string>

namespace zorave::platform {

// The separator this platform writes between a directory and a name ('/'
// on POSIX, '\\' on Windows); each platform's directory defines it.
extern const char kPathSeparator;
// Whether `c` separates names in a path here (Windows also takes '/').
bool is_path_separator(char c);

// "dir" becomes "dir/"; a name that ends in the separator, and the empty
// name, stay as they are.
std::string with_trailing_separator(std::string directory);

}  // namespace zorave::platform
