// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file's bytes on POSIX, where files are in UTF-8.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/encoding.h"
#include "platform/posix/private_profile.h"

namespace zorave::platform {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads a regular file, up to the reader's limit, straight into one string.
// Anything else (a directory, a pipe, a device) counts as missing: it could
// block or never end.
std::optional<std::string> read_regular_file(const std::string& utf8_path) {
  if (utf8_path.find('\0') != std::string::npos) return std::nullopt;
  const FileDescriptor fd(::open(utf8_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat status {};
  if (fd.get() < 0 || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  // One byte more than the size, so that a file that grew meanwhile is noticed.
  const auto size = static_cast<uint64_t>(status.st_size);
  std::string bytes(static_cast<size_t>(std::min<uint64_t>(size, kLargestProfileRead)) + 1, '\0');
  size_t filled = 0;
  while (filled < kLargestProfileRead) {
    if (filled == bytes.size()) bytes.resize(std::min(bytes.size() * 2, kLargestProfileRead));
    const ssize_t count = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    filled += static_cast<size_t>(count);
  }
  bytes.resize(std::min(filled, kLargestProfileRead));
  return bytes;
}

}  // namespace

std::string settings_text_from_file(std::string_view file_text) {
  return utf8_to_cp1252(file_text);
}

std::string settings_text_to_file(std::string_view text) {
  return cp1252_to_utf8(text);
}

std::optional<std::string> read_settings_file(const std::string& path) {
  const std::optional<std::string> bytes = read_regular_file(cp1252_to_utf8(path));
  if (!bytes) return std::nullopt;
  std::string_view text = *bytes;
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
  return utf8_to_cp1252(text);
}

}  // namespace zorave::platform
