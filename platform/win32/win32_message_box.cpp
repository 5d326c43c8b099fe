// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/win32_message_box.h"

#include <windows.h>

namespace zorave::platform {
namespace {

// The text up to a NUL, which would end it for the system anyway.
std::string up_to_nul(const std::string& text) {
  return text.substr(0, text.find('\0'));
}

}  // namespace

void Win32MessageBox::show(const std::string& title, const std::string& text) {
  ::MessageBoxA(nullptr, up_to_nul(text).c_str(), up_to_nul(title).c_str(),
                MB_OK | MB_ICONINFORMATION | MB_TASKMODAL | MB_SETFOREGROUND);
}

}  // namespace zorave::platform
