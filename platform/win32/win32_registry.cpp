// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/win32_registry.h"

#include <windows.h>

#include <vector>

namespace zorave::platform {
namespace {

// An open key, closed when it goes.
class OpenKey {
 public:
  explicit OpenKey(const std::string& path) {
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_QUERY_VALUE, &key_) !=
        ERROR_SUCCESS) {
      key_ = nullptr;
    }
  }
  ~OpenKey() {
    if (key_ != nullptr) ::RegCloseKey(key_);
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

std::optional<std::string> Win32Registry::read_machine_string(const std::string& key_path,
                                                              const std::string& value_name) {
  if (key_path.find('\0') != std::string::npos || value_name.find('\0') != std::string::npos)
    return std::nullopt;
  const OpenKey key(key_path);
  if (key.get() == nullptr) return std::nullopt;
  const char* name = value_name.empty() ? nullptr : value_name.c_str();
  // The value may grow between asking its size and reading it: ask again.
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExA(key.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ) {
      return std::nullopt;
    }
    std::vector<char> data(size + 1, '\0');
    const LONG result = ::RegQueryValueExA(key.get(), name, nullptr, &type,
                                           reinterpret_cast<BYTE*>(data.data()), &size);
    if (result == ERROR_MORE_DATA) continue;
    if (result != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
    // The data holds its terminating zero, or none when it was stored without.
    const std::string text(data.data(), size);
    return text.substr(0, text.find('\0'));
  }
  return std::nullopt;
}

}  // namespace zorave::platform
