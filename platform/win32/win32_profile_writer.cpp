// SPDX-License-Identifier: GPL-3.0-or-later
// Writing one value into a settings file on Windows: the file is rewritten
// under a temporary name beside it, flushed to the disk and moved over the
// old one (written through), so a reader sees the old file or the new one.
#include <windows.h>

#include <optional>

#include "platform/posix/profile_writer.h"
#include "platform/win32/win32_error.h"

namespace zorave::platform {
namespace {

// The file's bytes; nothing when it is there but cannot be read (the
// reason is the last error), "" when there is no such file.
std::optional<std::string> read_old_file(const std::string& path) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND) return std::string();
    return std::nullopt;
  }
  std::string bytes;
  char chunk[8192];
  bool read = GetFileType(file) == FILE_TYPE_DISK;
  DWORD error = read ? ERROR_SUCCESS : ERROR_INVALID_FUNCTION;
  while (read) {
    DWORD got = 0;
    if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr)) {
      read = false;
      error = GetLastError();
    } else if (got == 0) {
      break;
    } else {
      bytes.append(chunk, got);
    }
  }
  CloseHandle(file);
  SetLastError(error);
  if (!read) return std::nullopt;
  return bytes;
}

// Writes `bytes` to a new file of a fresh name beside `path` and flushes it
// to the disk; its name, or "" with the reason as the last error.
std::string write_temporary(const std::string& path, const std::string& bytes) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    const std::string name =
        path + "." + std::to_string(GetCurrentProcessId()) + "." + std::to_string(attempt) + ".tmp";
    const HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return std::string();
    }
    DWORD put = 0;
    bool written = bytes.empty() || (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()),
                                               &put, nullptr) &&
                                     put == bytes.size());
    written = written && FlushFileBuffers(file);
    DWORD error = written ? ERROR_SUCCESS : GetLastError();
    if (!CloseHandle(file) && written) {
      written = false;
      error = GetLastError();
    }
    if (written) return name;
    DeleteFileA(name.c_str());
    SetLastError(error == ERROR_SUCCESS ? ERROR_DISK_FULL : error);
    return std::string();
  }
  SetLastError(ERROR_FILE_EXISTS);
  return std::string();
}

}  // namespace

ProfileWriteError ProfileWriter::fail(std::string_view what, const std::string& utf8_path,
                                      int error) {
  failure_ = std::string(what) + " " + utf8_path + ": " +
             win32_error_text(static_cast<unsigned long>(error));
  return ProfileWriteError::kFile;
}

ProfileWriteError ProfileWriter::write_string(const std::string& section, const std::string& key,
                                              const std::string& value, const std::string& path) {
  failure_.clear();
  if (const ProfileWriteError refused = check_profile_entry(section, key, value);
      refused != ProfileWriteError::kNone) {
    return refused;
  }
  if (path.find('\0') != std::string::npos) return fail("cannot write", path, ERROR_INVALID_NAME);
  // A file that is there but cannot be read is never replaced.
  const std::optional<std::string> content = read_old_file(path);
  if (!content) return fail("cannot read", path, static_cast<int>(GetLastError()));
  const std::string temporary =
      write_temporary(path, with_profile_value(*content, section, key, value));
  if (temporary.empty()) return fail("cannot write", path, static_cast<int>(GetLastError()));
  if (!MoveFileExA(temporary.c_str(), path.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    DeleteFileA(temporary.c_str());
    return fail("cannot write", path, static_cast<int>(error));
  }
  return ProfileWriteError::kNone;
}

}  // namespace zorave::platform
