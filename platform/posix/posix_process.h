// SPDX-License-Identifier: GPL-3.0-or-later
// Ending the program on POSIX: cleanup actions run first (restoring the
// terminal, writing the screen dump), then the process exits.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/end_actions.h"
#include "platform/process.h"

namespace zorave::platform {

class PosixProcess : public Process {
 public:
  explicit PosixProcess(std::string program_path);
  void at_end(std::function<void()> action) override { end_actions_.add(std::move(action)); }
  [[noreturn]] void end_program(int exit_code) override;
  std::string program_path() override;
  std::string program_name() override;

 private:
  std::string program_path_;
  EndActions end_actions_;
};

// The full path of the running program, as the system reports it.
std::string running_program_path();
// The running program's name, as it was started, without its directory.
std::string running_program_name();

}  // namespace zorave::platform
