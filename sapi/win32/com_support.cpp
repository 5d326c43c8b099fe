// SPDX-License-Identifier: GPL-3.0-or-later
#include "sapi/win32/com_support.h"

#include <oleauto.h>

#include <cstdio>
#include <cstring>

#include "platform/win32/win32_error.h"

namespace zorave::sapi::win32 {

GUID to_system_guid(const platform::speech::Guid& id) {
  GUID g;
  g.Data1 = id.data1;
  g.Data2 = id.data2;
  g.Data3 = id.data3;
  std::memcpy(g.Data4, id.data4, sizeof g.Data4);
  return g;
}

platform::speech::Guid from_system_guid(const GUID& id) {
  platform::speech::Guid g;
  g.data1 = static_cast<uint32_t>(id.Data1);
  g.data2 = id.Data2;
  g.data3 = id.Data3;
  std::memcpy(g.data4, id.Data4, sizeof g.data4);
  return g;
}

std::wstring widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

std::string narrow(const wchar_t* utf16) {
  if (utf16 == nullptr || *utf16 == L'\0') return {};
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, utf16, -1, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, utf16, -1, text.data(), length, nullptr, nullptr);
  text.resize(static_cast<size_t>(length) - 1);  // the terminating zero
  return text;
}

SystemString::SystemString(std::string_view utf8) {
  const std::wstring wide = widen(utf8);
  text_ = ::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

SystemString::~SystemString() {
  ::SysFreeString(text_);
}

HRESULT CallNotes::check(const char* call, HRESULT result) {
  if (SUCCEEDED(result)) return result;
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
  std::string words = platform::win32_error_text(static_cast<unsigned long>(result));
  // Systems without words for the class table's answer still say what it means.
  if (words.rfind("error ", 0) == 0) {
    words = result == REGDB_E_CLASSNOTREG ? "Class not registered" : "Failed";
  }
  last_failure_ = std::string(call) + ": " + words + " (" + code + ")";
  return result;
}

}  // namespace zorave::sapi::win32
