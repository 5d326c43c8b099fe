// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/posix_process.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/encoding.h"

namespace zorave::platform {

// Keeps the path given at construction, ends the process once its registered actions have run, and
// asks the system for the running program's own path and name.
PosixProcess::PosixProcess(std::string program_path) : program_path_(std::move(program_path)) {}

void PosixProcess::end_program(int exit_code) {
  end_actions_.run_all();
  std::fflush(stdout);
  std::exit(exit_code);
}

std::string PosixProcess::program_path() {
  return program_path_;
}

std::string PosixProcess::program_name() {
  return running_program_name();
}

std::string running_program_name() {
  return program_invocation_short_name;
}

std::string running_program_path() {
  char name[4096];
  // readlink adds no terminating NUL, so the text is bounded by the returned length; failure gives
  // an empty path.
  const ssize_t length = ::readlink("/proc/self/exe", name, sizeof name - 1);
  if (length <= 0) return std::string();
  return utf8_to_cp1252(std::string_view(name, static_cast<size_t>(length)));
}

}  // namespace zorave::platform
