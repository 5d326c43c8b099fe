// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard check: every byte that reaches the key queue is shown as a
// decimal number, one key a line (an extended key as its two bytes on one
// line), until Escape.
#pragma once

#include <functional>
#include <string>

#include "console/console.h"

namespace zorave::console {

// Opens the console and shows the keys typed; after Escape the console is
// closed, which ends the program. Each line is also handed to `also` (when
// given), for a front end whose window cannot be read from outside.
[[noreturn]] void run_keys_command(Console& console,
                                   const std::function<void(const std::string&)>& also = {});

}  // namespace zorave::console
