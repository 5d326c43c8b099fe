// SPDX-License-Identifier: GPL-3.0-or-later
// The running program on Windows: its path as GetModuleFileNameA gives it,
// its name without ".exe", and its end after the cleanup actions.
#pragma once

#include <functional>
#include <string>

#include "platform/end_actions.h"
#include "platform/process.h"

namespace zorave::platform {

class Win32Process : public Process {
 public:
  Win32Process();
  void at_end(std::function<void()> action) override { end_actions_.add(std::move(action)); }
  [[noreturn]] void end_program(int exit_code) override;
  std::string program_path() override { return program_path_; }
  std::string program_name() override;

 private:
  std::string program_path_;
  EndActions end_actions_;
};

// The full path of the running program's file (ANSI code page).
std::string module_program_path();
// The name of the program at `path`: its last part without ".exe" in any case.
std::string program_name_of(const std::string& path);

}  // namespace zorave::platform
