// The system's own words for a Windows error code.
#pragma once

#include <string>

namespace zorave::platform {

// What FormatMessageA says of `error` (in the system's single-byte text,
// without the line end it ends with), or "error N" when it says nothing.
std::string win32_error_text(unsigned long error);

}  // namespace zorave::platform
