// SPDX-License-Identifier: GPL-3.0-or-later
// Running a program to its end with bytes on its standard input: an
// argument vector, never a command interpreter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorave::platform {

struct ChildOutcome {
  bool started = false;
  std::string start_failure;  // why it could not start, in the system's words
  bool exited = false;        // false: a signal ended it
  int exit_code = 0;
  int signal = 0;
  // What it wrote on its standard output and standard error, up to 64 KiB.
  std::string output;
};

class ChildPrograms {
 public:
  virtual ~ChildPrograms() = default;
  // Starts `arguments[0]` (searched for as the system searches for commands
  // when it names no directory) with `arguments` passed byte for byte,
  // writes `input` to its standard input, closes it and waits for its end.
  virtual ChildOutcome run(const std::vector<std::string>& arguments, std::string_view input) = 0;
};

}  // namespace zorave::platform
