// SPDX-License-Identifier: GPL-3.0-or-later
// The system's words for a Windows error code, in the ANSI code page like
// every other text of the core ("Access is denied").
#pragma once

#include <string>

namespace zorave::platform {

std::string win32_error_text(unsigned long error);
// The text of the calling thread's last error.
std::string last_error_text();

}  // namespace zorave::platform
