// SPDX-License-Identifier: GPL-3.0-or-later
// Starting programs on POSIX with posix_spawnp: no command interpreter
// stands between the program and its arguments.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/shell.h"

namespace zorave::platform {

class PosixShell : public Shell {
 public:
  // Where the standard error of the programs started goes.
  enum class ChildErrors {
    kProgramsOwn,  // the same as the program's
    kDiscarded,    // /dev/null: nothing is written over a screen in the terminal
  };

  explicit PosixShell(ChildErrors child_errors = ChildErrors::kProgramsOwn)
      : child_errors_(child_errors) {}
  ~PosixShell() override;
  PosixShell(const PosixShell&) = delete;
  PosixShell& operator=(const PosixShell&) = delete;

  // The program runs in its own process group with its standard input and
  // output on /dev/null, so that it neither takes the console's keys nor
  // writes over the terminal; its standard error is as chosen at
  // construction. A failure to start is written to standard error.
  bool open(const std::string& program, const std::vector<std::string>& arguments) override;

 private:
  // Collects the programs started earlier that have ended, so that none of
  // them is left waiting to be reaped.
  void reap_ended();

  ChildErrors child_errors_;
  std::vector<pid_t> started_;
};

}  // namespace zorave::platform
