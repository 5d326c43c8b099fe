// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/win32_process.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/paths.h"

namespace zorave::platform {

// Finds the running program's path and name and ends the program in order. The path is read once
// at construction, and the name is derived from it at each call.
Win32Process::Win32Process() : program_path_(module_program_path()) {}

void Win32Process::end_program(int exit_code) {
  // The actions run before the flush, so whatever they print to stdout goes out too.
  end_actions_.run_all();
  std::fflush(stdout);
  std::exit(exit_code);
}

std::string Win32Process::program_name() {
  return program_name_of(program_path_);
}

std::string module_program_path() {
  std::vector<char> name(MAX_PATH);
  for (;;) {
    // A cut name returns the buffer's size, so 260 grows to 520 and the call is repeated.
    const DWORD length = GetModuleFileNameA(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return std::string();
    // A name that filled the buffer may have been cut.
    if (length < name.size()) return std::string(name.data(), length);
    name.resize(name.size() * 2);
  }
}

std::string program_name_of(const std::string& path) {
  size_t begin = path.size();
  while (begin > 0 && !is_path_separator(path[begin - 1]) && path[begin - 1] != ':') --begin;
  std::string name = path.substr(begin);
  constexpr std::string_view kExtension = ".exe";
  // A file called just ".exe" keeps its name, so the result is not emptied.
  if (name.size() > kExtension.size()) {
    const std::string tail = name.substr(name.size() - kExtension.size());
    if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, tail.data(),
                       static_cast<int>(tail.size()), kExtension.data(),
                       static_cast<int>(kExtension.size())) == CSTR_EQUAL) {
      name.resize(name.size() - kExtension.size());
    }
  }
  return name;
}

}  // namespace zorave::platform
