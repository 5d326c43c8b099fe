// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file's bytes on Windows, where files are in the ANSI code
// page already, unless a UTF-8 byte order mark says otherwise.
#include <windows.h>

#include <algorithm>

#include "platform/encoding.h"
#include "platform/posix/private_profile.h"

namespace zorave::platform {

std::string settings_text_from_file(std::string_view file_text) {
  return std::string(file_text);
}

std::string settings_text_to_file(std::string_view text) {
  return std::string(text);
}

std::optional<std::string> read_settings_file(const std::string& path) {
  if (path.find('\0') != std::string::npos) return std::nullopt;
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<std::string> content;
  if (GetFileType(file) == FILE_TYPE_DISK) {
    std::string bytes;
    char chunk[16 * 1024];
    DWORD got = 0;
    bool failed = false;
    while (bytes.size() < kLargestProfileRead) {
      if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr)) {
        failed = true;
        break;
      }
      if (got == 0) break;
      bytes.append(chunk, std::min<size_t>(got, kLargestProfileRead - bytes.size()));
    }
    if (!failed) {
      // A file that says it is in UTF-8 is read as the system's own reader
      // reads it: its characters in the ANSI code page.
      if (std::string_view(bytes).starts_with(kUtf8ByteOrderMark)) {
        content = utf8_to_cp1252(std::string_view(bytes).substr(kUtf8ByteOrderMark.size()));
      } else {
        content = std::move(bytes);
      }
    }
  }
  CloseHandle(file);
  return content;
}

}  // namespace zorave::platform
