#include "platform/posix/private_profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/encoding.h"
#include "platform/paths.h"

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

// The file's content in Windows-1252 (the file is in the system code page,
// UTF-8 on POSIX); nothing when it cannot be read.
std::optional<std::string> read_content(const std::string& path) {
  const std::optional<std::string> bytes = read_regular_file(cp1252_to_utf8(path));
  if (!bytes) return std::nullopt;
  std::string_view text = *bytes;
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
  return utf8_to_cp1252(text);
}

}  // namespace

PrivateProfile::PrivateProfile(std::string system_directory)
    : system_directory_(std::move(system_directory)) {}

std::string PrivateProfile::get_string(const std::string& section, const std::string& key,
                                       const std::string& fallback, const std::string& file) {
  const std::optional<std::string> content = read_content(path_of(file));
  if (!content) return fallback;
  return find_profile_value(*content, section, key).value_or(fallback);
}

std::string PrivateProfile::system_directory() {
  return system_directory_;
}

// A bare name lives in the system directory; anything with a separator is a path.
std::string PrivateProfile::path_of(const std::string& file) const {
  if (file.find('/') != std::string::npos || system_directory_.empty()) return file;
  return with_trailing_separator(system_directory_) + file;
}

}  // namespace zorave::platform
