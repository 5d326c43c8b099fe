// SPDX-License-Identifier: GPL-3.0-or-later
// The title a window or terminal shows for the program. The console names
// its window by the program file's path; shown as it stands, a screen
// reader would read the whole path aloud each time the window gains the
// focus, so the program's name stands for it.
#pragma once

#include <string>
#include <string_view>

namespace zorave::platform {

// `title` as shown: when it is `program_path` or the beginning of it (the
// console cuts long titles), the file name of `program_path`; any other
// title unchanged.
std::string shown_title(std::string_view title, std::string_view program_path);

}  // namespace zorave::platform
