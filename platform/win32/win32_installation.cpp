// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/win32_installation.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/paths.h"
#include "platform/win32/win32_process.h"

#ifndef ZORAVE_FAMILY_FROM_PROGRAMS
// Works out the installation's directories once, at construction, from the program's path, two
// environment variables and the Windows directory. The sources are gathered first and passed in,
// so the choice itself asks the system nothing. The path helpers work on text alone and never
// check the disk.
#define ZORAVE_FAMILY_FROM_PROGRAMS "../share/zorave"
#endif

namespace zorave::platform {
namespace {

bool named(const char* value) {
  return value != nullptr && *value != '\0';
}

std::string the_windows_directory() {
  std::vector<char> name(MAX_PATH + 1);
  const UINT length = GetWindowsDirectoryA(name.data(), static_cast<UINT>(name.size()));
  if (length == 0) return std::string();
  // When the buffer is too small, the returned length is the size needed, terminating zero
  // included; on success it leaves the zero out.
  if (length >= name.size()) {
    name.resize(length + 1);
    if (GetWindowsDirectoryA(name.data(), static_cast<UINT>(name.size())) == 0) return {};
  }
  return name.data();
}

// The length of the part of `path` that ".." never climbs above: "C:\",
// "\\server\share\", "\" or "".
size_t root_length(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') {
    return path.size() >= 3 && is_path_separator(path[2]) ? 3 : 2;
  }
  if (path.size() >= 2 && is_path_separator(path[0]) && is_path_separator(path[1])) {
    // For "\\server\share\dir" the separators found are at 8 and 14, so the root is 15 characters
    // long.
    size_t at = path.find_first_of("\\/", 2);
    if (at == std::string::npos) return path.size();
    at = path.find_first_of("\\/", at + 1);
    return at == std::string::npos ? path.size() : at + 1;
  }
  return !path.empty() && is_path_separator(path[0]) ? 1 : 0;
}

}  // namespace

// "C:\zorave\z.exe" gives "C:\zorave", while "C:\z.exe" stops at the root and gives "C:\".
std::string windows_parent_directory(const std::string& path) {
  const size_t root = root_length(path);
  size_t end = path.size();
  while (end > root && !is_path_separator(path[end - 1])) --end;
  while (end > root && is_path_separator(path[end - 1])) --end;
  return path.substr(0, std::max(end, root));
}

std::string windows_path_below(const std::string& directory, const std::string& relative) {
  if (directory.empty()) return std::string();
  std::string path = directory;
  size_t begin = 0;
  // From "C:\zorave\bin", "../share/zorave" goes to "C:\zorave", then "C:\zorave\share", then
  // "C:\zorave\share\zorave".
  while (begin <= relative.size()) {
    size_t end = relative.find('/', begin);
    if (end == std::string::npos) end = relative.size();
    const std::string part = relative.substr(begin, end - begin);
    if (part == "..") {
      path = windows_parent_directory(path);
    } else if (!part.empty() && part != ".") {
      path = with_trailing_separator(path) + part;
    }
    begin = end + 1;
  }
  return path;
}

Win32InstallationSources Win32InstallationSources::of_this_process() {
  // The getenv pointers are borrowed from the environment; the constructor copies their text and
  // keeps none of them.
  return {module_program_path(), std::getenv("ZORAVE_SYSDIR"), the_windows_directory(),
          std::getenv("APPDATA")};
}

Win32Installation::Win32Installation()
    : Win32Installation(Win32InstallationSources::of_this_process()) {}

Win32Installation::Win32Installation(const Win32InstallationSources& sources) {
  // With no program path, both the family and library directories come out empty rather than
  // relative to the current directory.
  const std::string programs =
      sources.program_path.empty() ? std::string() : windows_parent_directory(sources.program_path);
  family_directory_ = windows_path_below(programs, ZORAVE_FAMILY_FROM_PROGRAMS);
  library_directory_ = programs;
  // A variable set to empty text counts as unset.
  system_directory_ =
      named(sources.system_directory) ? sources.system_directory : sources.windows_directory;
  if (named(sources.application_data)) {
    user_data_directory_ = with_trailing_separator(sources.application_data) + "zorave";
  }
}

}  // namespace zorave::platform
