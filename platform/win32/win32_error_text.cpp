/*
 * Turns a Windows error code into the system's message, using a fixed buffer and trimming the end
 * by shortening the length. A message too long for the buffer makes the call return 0, which gives
 * "error N".
 */
#include "platform/win32/win32_error_text.h"

#include <windows.h>

namespace zorave::platform {

std::string win32_error_text(unsigned long error) {
  char text[512] = {};
  DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, text, sizeof text, nullptr);
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' ||
                        text[length - 1] == ' ' || text[length - 1] == '.')) {
    --length;
  }
  if (length == 0) return "error " + std::to_string(error);
  return std::string(text, length);
}

}  // namespace zorave::platform
