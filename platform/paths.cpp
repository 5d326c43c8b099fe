// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/paths.h"

namespace zorave::platform {

std::string with_trailing_separator(std::string directory) {
  // The empty name is tested first because back() is undefined on an empty string.
  if (!directory.empty() && !is_path_separator(directory.back())) directory += kPathSeparator;
  return directory;
}

}  // namespace zorave::platform
