// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces of the programs' usage texts that come from the driver
// tables, and the wrapping that fits them in 80 columns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorave::app {

// `start`, then the items (each kept whole) separated by blanks, in lines
// of at most 80 columns where the items allow; every line after the first
// is indented as wide as `start`. Each line ends with a line end.
std::string wrapped_lines(std::string_view start, const std::vector<std::string>& items);

// "[--window=sdl|terminal|virtual|none]", and the like for every service.
std::vector<std::string> driver_synopsis();

// For every service, "  --window=DRIVER   sdl: a window; ..." with each
// driver's description and what the default is.
std::string driver_help();

// "remalot 0.1.0" and a line end: the program's name and the family's
// version, as --version prints it.
std::string version_line(std::string_view program);

// "the version of the program (remalot 0.1.0)", for the usage texts.
std::string version_help(std::string_view program);

}  // namespace zorave::app
