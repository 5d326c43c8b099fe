// SPDX-License-Identifier: GPL-3.0-or-later
// Writing one value into a settings file on POSIX: the file is rewritten
// under a temporary name beside it, synchronized and renamed over it, so a
// reader sees the old file or the new one and never a part of either.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/encoding.h"
#include "platform/posix/profile_writer.h"

namespace zorave::platform {
namespace {
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { close(); }
  int get() const { return fd_; }
  void reset(int fd) {
    close();
    fd_ = fd;
  }
  // False when closing reported an error (data may be lost).
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

// The file's bytes; std::nullopt with errno set when it cannot be read.
std::optional<std::string> read_all(int fd) {
  std::string bytes;
  char chunk[8192];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got == 0) return bytes;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    bytes.append(chunk, static_cast<size_t>(got));
  }
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// The file a symbolic link names, so that the link survives the rename.
std::string target_of(const std::string& utf8_path) {
  struct stat status {};
  if (::lstat(utf8_path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return utf8_path;
  char resolved[PATH_MAX];
  if (::realpath(utf8_path.c_str(), resolved) == nullptr) return utf8_path;
  return resolved;
}

std::string directory_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates a file of a fresh name beside `path`; its name goes into `name`.
int create_temporary(const std::string& path, std::string& name) {
  const size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    name = directory + "." + base + "." + std::to_string(::getpid()) + "." +
           std::to_string(attempt) + ".tmp";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The directory entry of a renamed file reaches the disk; a failure here
// loses nothing that is not already in the file itself.
void sync_directory(const std::string& path) {
  const FileDescriptor directory(::open(directory_of(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (directory.get() >= 0) ::fsync(directory.get());
}

}  // namespace

ProfileWriteError ProfileWriter::fail(std::string_view what, const std::string& utf8_path,
                                      int error) {
  failure_ = std::string(what) + " " + utf8_path + ": " + std::strerror(error);
  return ProfileWriteError::kFile;
}

ProfileWriteError ProfileWriter::write_string(const std::string& section, const std::string& key,
                                              const std::string& value, const std::string& path) {
  failure_.clear();
  if (const ProfileWriteError refused = check_profile_entry(section, key, value);
      refused != ProfileWriteError::kNone) {
    return refused;
  }
  const std::string utf8_path = cp1252_to_utf8(path);
  if (utf8_path.find('\0') != std::string::npos) return fail("cannot write", utf8_path, EINVAL);
  const std::string target = target_of(utf8_path);

  std::string content;
  std::optional<mode_t> permissions;
  FileDescriptor old_file(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (old_file.get() >= 0) {
    struct stat status {};
    if (::fstat(old_file.get(), &status) != 0) return fail("cannot read", utf8_path, errno);
    if (!S_ISREG(status.st_mode)) {
      return fail("cannot read", utf8_path, S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
    }
    std::optional<std::string> bytes = read_all(old_file.get());
    if (!bytes) return fail("cannot read", utf8_path, errno);
    content = std::move(*bytes);
    permissions = status.st_mode & 07777;
  } else if (errno != ENOENT) {
    // A file that is there but cannot be read is never replaced.
    return fail("cannot read", utf8_path, errno);
  }
  old_file.close();

  const std::string updated = with_profile_value(content, section, key, value);
  std::string temporary;
  FileDescriptor new_file(create_temporary(target, temporary));
  if (new_file.get() < 0) return fail("cannot write", utf8_path, errno);
  bool written = (!permissions || ::fchmod(new_file.get(), *permissions) == 0) &&
                 write_all(new_file.get(), updated) && ::fsync(new_file.get()) == 0;
  int write_error = errno;
  if (written && !new_file.close()) {
    written = false;
    write_error = errno;
  }
  if (!written) {
    new_file.close();
    ::unlink(temporary.c_str());
    return fail("cannot write", utf8_path, write_error);
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int rename_error = errno;
    ::unlink(temporary.c_str());
    return fail("cannot write", utf8_path, rename_error);
  }
  sync_directory(target);
  return ProfileWriteError::kNone;
}

}  // namespace zorave::platform
