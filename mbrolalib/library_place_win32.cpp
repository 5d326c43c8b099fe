// SPDX-License-Identifier: GPL-3.0-or-later
// On Windows the library lies beside the programs, where Windows looks for
// a program's DLLs first.
#include <windows.h>

#include <vector>

#include "mbrolalib/library_place.h"
#include "platform/win32/win32_installation.h"

#ifndef ZORAVE_FAMILY_FROM_PROGRAMS
#define ZORAVE_FAMILY_FROM_PROGRAMS "../share/zorave"
#endif

namespace zorave::mbrola {

std::string library_family_directory() {
  HMODULE self = nullptr;
  // The address of this very function identifies the module, so a renamed DLL is still found. The
  // reference count stays as it was, so no FreeLibrary is owed.
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCSTR>(&library_family_directory), &self)) {
    return "";
  }
  std::vector<char> name(MAX_PATH);
  DWORD length = 0;
  // A result equal to the buffer size means the path was cut off, so the buffer doubles (260, 520,
  // ...) until it fits. A failure returns 0, which also ends the loop.
  while ((length = GetModuleFileNameA(self, name.data(), static_cast<DWORD>(name.size()))) ==
         name.size()) {
    name.resize(name.size() * 2);
  }
  if (length == 0) return "";
  const std::string library(name.data(), length);
  return platform::windows_path_below(platform::windows_parent_directory(library),
                                      ZORAVE_FAMILY_FROM_PROGRAMS);
}

}  // namespace zorave::mbrola
