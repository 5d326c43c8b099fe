// SPDX-License-Identifier: GPL-3.0-or-later
// The shell's "open" on Windows: the program started by ShellExecuteEx
// with its arguments quoted as the C runtime reads a command line.
#pragma once

#include <string>
#include <vector>

#include "platform/shell.h"

namespace zorave::platform {

// The command-line text that the C runtime of the started program splits
// back into exactly `arguments`.
std::string windows_command_line(const std::vector<std::string>& arguments);

class Win32Shell : public Shell {
 public:
  // Without waiting; the system shows no dialog of its own when the
  // program cannot be started, and the failure is written to standard error.
  bool open(const std::string& program, const std::vector<std::string>& arguments) override;
};

}  // namespace zorave::platform
