// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/program_title.h"

namespace zorave::platform {

// Puts the program's file name in place of a title that begins its path; an empty title, which
// begins every path, stays empty.
std::string shown_title(std::string_view title, std::string_view program_path) {
  const size_t separator = program_path.rfind('/');
  if (title.empty() || separator == std::string_view::npos || !program_path.starts_with(title)) {
    return std::string(title);
  }
  return std::string(program_path.substr(separator + 1));
}

}  // namespace zorave::platform
