// The rules for names of directories on this platform.
#pragma once

#include <string>

namespace zorave::platform {

inline constexpr char kPathSeparator = '/';

// "dir" becomes "dir/"; a name that ends in the separator, and the empty
// name, stay as they are.
std::string with_trailing_separator(std::string directory);

}  // namespace zorave::platform
