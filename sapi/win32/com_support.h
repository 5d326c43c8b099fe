// SPDX-License-Identifier: GPL-3.0-or-later
// What the adapters of the system's speech objects share: the system's form
// of an identifier, Unicode text both ways, and the note of the last call
// that failed, which tells why an engine did not open.
#pragma once

#include <objbase.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/speech/component.h"

namespace zorave::sapi::win32 {

GUID to_system_guid(const platform::speech::Guid& id);
platform::speech::Guid from_system_guid(const GUID& id);

// UTF-8 to UTF-16 and back; a sequence that is not UTF-8 becomes U+FFFD.
std::wstring widen(std::string_view utf8);
std::string narrow(const wchar_t* utf16);

// A string the automation objects take: freed when it goes.
class SystemString {
 public:
  explicit SystemString(std::string_view utf8);
  ~SystemString();
  SystemString(const SystemString&) = delete;
  SystemString& operator=(const SystemString&) = delete;
  BSTR get() const { return text_; }

 private:
  BSTR text_;
};

// The last call of a speech object that failed, with the system's words for
// its result: "ISpeechVoice.GetVoices: Not implemented (0x80004001)".
class CallNotes {
 public:
  // Notes `result` when it is a failure; answers it unchanged.
  HRESULT check(const char* call, HRESULT result);
  const std::string& last_failure() const { return last_failure_; }
  void clear() { last_failure_.clear(); }

 private:
  std::string last_failure_;
};
using Notes = std::shared_ptr<CallNotes>;

}  // namespace zorave::sapi::win32
