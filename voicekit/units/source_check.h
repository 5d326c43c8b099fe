// SPDX-License-Identifier: GPL-3.0-or-later
// Checks the rules and exceptions sources before the kit is built from
// them. The synthesizer's loaders take any line (they cut what does not
// fit and drop what has no list); the kit's own sources must instead say
// exactly what they mean, so every line that a loader would cut, drop or
// read differently is refused here with its file and line.
#pragma once

#include <string>

namespace zorave::voicekit {

// Empty when the file is usable; otherwise "FILE:LINE: reason" (or
// "FILE: reason" when it cannot be read at all).
std::string check_rules_source(const std::string& path);
std::string check_exceptions_source(const std::string& path);

}  // namespace zorave::voicekit
