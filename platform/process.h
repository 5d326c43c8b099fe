// SPDX-License-Identifier: GPL-3.0-or-later
// The end of the program, and facts about the running program.
#pragma once

#include <functional>
#include <string>

namespace zorave::platform {

class Process {
 public:
  virtual ~Process() = default;
  // Ends the program with the given exit code; never returns.
  [[noreturn]] virtual void end_program(int exit_code) = 0;
  virtual std::string program_path() = 0;
  // The running program's name as its messages on standard error begin
  // with it: without its directory (and on Windows without ".exe").
  virtual std::string program_name() = 0;
  // Registers an action to run once when the program ends, before it exits;
  // the last registered runs first.
  virtual void at_end(std::function<void()> action) = 0;
};

}  // namespace zorave::platform
