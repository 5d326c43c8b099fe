// SPDX-License-Identifier: GPL-3.0-or-later
// The shell's "open": starting a program with an argument vector.
#pragma once

#include <string>
#include <vector>

namespace zorave::platform {

class Shell {
 public:
  virtual ~Shell() = default;
  // Starts `program` with `arguments` (both in the system's single-byte
  // text) in the current directory, without waiting for it and without a
  // command interpreter: each argument reaches the program as it is. A
  // program name without a directory separator is searched for as the
  // system searches for commands. False when it could not be started.
  virtual bool open(const std::string& program, const std::vector<std::string>& arguments) = 0;
};

}  // namespace zorave::platform
