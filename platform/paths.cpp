#include "platform/paths.h"

namespace zorave::platform {

std::string with_trailing_separator(std::string directory) {
  if (!directory.empty() && directory.back() != kPathSeparator) directory += kPathSeparator;
  return directory;
}

}  // namespace zorave::platform
