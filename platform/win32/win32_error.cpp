// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/win32_error.h"

#include <windows.h>

namespace zorave::platform {

std::string win32_error_text(unsigned long error) {
  char* text = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
  // through this argument, hence the cast of &text. The memory is the caller's, so LocalFree
  // follows once it is copied.
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&text), 0,
      nullptr);
  std::string message = length > 0 && text != nullptr ? std::string(text, length) : std::string();
  if (text != nullptr) LocalFree(text);
  // The system ends its messages with a full stop and a line end.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  // The result is never empty, which lets HandleWriter and Win32SeekableFile use an empty text to
  // mean "no failure".
  if (message.empty()) message = "error " + std::to_string(error);
  return message;
}

std::string last_error_text() {
  return win32_error_text(GetLastError());
}

}  // namespace zorave::platform
