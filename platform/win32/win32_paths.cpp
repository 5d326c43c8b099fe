// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/paths.h"

namespace zorave::platform {

// Sets backslash as the separator and accepts either slash when parsing.
extern const char kPathSeparator = '\\';

bool is_path_separator(char c) {
  return c == '\\' || c == '/';
}

}  // namespace zorave::platform
