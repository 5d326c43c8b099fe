// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/win32_shell.h"

#include <windows.h>

#include <cstdio>

#include "platform/win32/win32_error.h"

namespace zorave::platform {
namespace {

// Starts a program through the shell, handing it one parameter string built from a list of
// arguments. Each argument passes through quoted(), which leaves it as it is unless needs_quotes()
// finds a reason, and windows_command_line() joins the results with single spaces.
// Win32Shell::open() first turns down an empty program name and any NUL byte, since the strings go
// on as C strings, which end at the first zero.
bool needs_quotes(const std::string& argument) {
  return argument.empty() || argument.find_first_of(" \t\n\v\"") != std::string::npos;
}

// Backslashes count only before a quote: there (and before the closing
// quote) each is doubled, and the quote itself is escaped.
std::string quoted(const std::string& argument) {
  if (!needs_quotes(argument)) return argument;
  std::string text = "\"";
  size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // One backslash before a quote becomes 1 * 2 + 1 = 3, which read back as one backslash and a
    // literal quote.
    if (c == '"') backslashes = backslashes * 2 + 1;
    text.append(backslashes, '\\');
    backslashes = 0;
    text += c;
  }
  text.append(backslashes * 2, '\\');
  return text + "\"";
}

}  // namespace

std::string windows_command_line(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    // An empty argument comes out as two quotes, so `line` is empty only before the first
    // argument.
    if (!line.empty()) line += ' ';
    line += quoted(argument);
  }
  return line;
}

bool Win32Shell::open(const std::string& program, const std::vector<std::string>& arguments) {
  bool has_nul = program.find('\0') != std::string::npos;
  for (const std::string& argument : arguments) has_nul |= argument.find('\0') != std::string::npos;
  if (program.empty() || has_nul) {
    std::fprintf(stderr, "cannot start \"%s\": %s\n", program.c_str(),
                 program.empty() ? "no program is named" : "a NUL byte cuts its name or arguments");
    return false;
  }
  const std::string parameters = windows_command_line(arguments);
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_FLAG_NO_UI;
  info.lpVerb = "open";
  info.lpFile = program.c_str();
  info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (::ShellExecuteExA(&info)) return true;
  std::fprintf(stderr, "cannot start %s: %s\n", program.c_str(),
               win32_error_text(::GetLastError()).c_str());
  return false;
}

}  // namespace zorave::platform
