// SPDX-License-Identifier: GPL-3.0-or-later
// Reading one answer of the dialogue: typed text with Backspace, ended by
// Enter; Escape gives the empty text. This is the plain reader used until
// the speaking editor takes its place.
#pragma once

#include <string>

#include "console/console.h"

namespace zorave::console {

inline constexpr size_t kLineCapacity = 256;

std::string read_a_line(Console& console);

}  // namespace zorave::console
