// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/buffered_input.h"
#include "platform/encoding.h"
#include "platform/paths.h"

namespace zorave::platform {
namespace {

// Opens, reads, writes and inspects files through system calls, for a core that keeps its names
// and messages in Windows-1252. The PosixFileSystem methods convert a name, open a descriptor and
// hand it to a small class that owns and closes it. Written bytes gather in a buffer that goes out
// at this limit, on flush or on close, and the writers keep the first failure as text. A pending
// file is written without its final name; publish() syncs it first and then names it without
// replacing an existing file.
constexpr size_t kWriteBufferLimit = 64 * 1024;
constexpr int kTemporaryNameAttempts = 100;

// Needed once for each name on its way to a system call: the byte 0xE9 becomes 0xC3 0xA9.
// Converting twice would garble such names, so paths built from a converted directory are passed
// on as they are.
std::string os_name(const std::string& path) {
  return cp1252_to_utf8(path);
}

// The system's text for an error number, as a user would look it up, in
// the system's single-byte text like every other text of the core.
std::string reason_of(int error) {
  return utf8_to_cp1252(std::generic_category().message(error));
}

class PosixInputFile : public BufferedInputFile {
 public:
  explicit PosixInputFile(int fd) : fd_(fd) {}
  ~PosixInputFile() override { ::close(fd_); }
  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;

 private:
  // A signal that interrupts the read before any byte arrives is no failure, so the call is
  // repeated. The result is the byte count, 0 at the end of the file or -1 on an error.
  long long read_raw(char* out, size_t size) override {
    for (;;) {
      const ssize_t got = ::read(fd_, out, size);
      if (got < 0 && errno == EINTR) continue;
      return got;
    }
  }

  // Finds the end by seeking there, then moves to the target, so a skip stops at the end of the
  // file. At position 10 of 100 bytes, a skip of 200 moves 90 and returns 90. A descriptor that
  // cannot seek gives -1.
  long long skip_raw(size_t size) override {
    const off_t here = ::lseek(fd_, 0, SEEK_CUR);
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    if (here < 0 || end < 0) return -1;
    const auto left = static_cast<size_t>(end - here);
    const size_t step = std::min(left, size);
    ::lseek(fd_, here + static_cast<off_t>(step), SEEK_SET);
    return static_cast<long long>(step);
  }

  int fd_;
};

// Buffered writing to a descriptor; an error sticks, with its reason.
class DescriptorWriter {
 public:
  explicit DescriptorWriter(int fd) : fd_(fd) {}
  DescriptorWriter(const DescriptorWriter&) = delete;
  DescriptorWriter& operator=(const DescriptorWriter&) = delete;
  // Closes without writing the buffer; the owner has to call flush() or sync() before, or the
  // buffered bytes are dropped.
  ~DescriptorWriter() {
    if (fd_ >= 0) ::close(fd_);
  }

  int fd() const { return fd_; }
  // Writes what is buffered and waits until the disk holds all of it.
  bool sync() {
    // fsync covers only what the system already holds, so the buffer has to go out first.
    if (!flush()) return false;
    while (::fsync(fd_) != 0) {
      if (errno == EINTR) continue;
      fail(errno);
      return false;
    }
    return true;
  }
  bool write(std::string_view bytes) {
    if (failed()) return false;
    buffer_.append(bytes);
    // With 65,535 bytes buffered this answers true without touching the disk; one more byte
    // triggers the flush. A true result therefore does not mean that the bytes were written.
    return buffer_.size() < kWriteBufferLimit || flush();
  }
  bool flush() {
    if (!failed()) write_all(buffer_.data(), buffer_.size());
    // Cleared after a failure too: part of the bytes may be in the file already, and sending them
    // again would repeat them.
    buffer_.clear();
    return !failed();
  }
  bool close() {
    if (fd_ < 0) return false;
    const bool closed = ::close(fd_) == 0;
    if (!closed) fail(errno);
    // Forgotten even when close reports an error, because Linux has released the number by then
    // and may give it to another file.
    fd_ = -1;
    return closed;
  }
  // Records a failure of the file that happened outside the writer.
  void fail(int error) {
    // Later errors are often consequences of the first, so the first reason is kept.
    if (!failed()) failure_ = reason_of(error);
  }
  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }

 private:
  void write_all(const char* data, size_t size) {
    while (size > 0) {
      const ssize_t put = ::write(fd_, data, size);
      if (put < 0 && errno == EINTR) continue;
      // A write that takes nothing would take nothing for ever.
      if (put <= 0) return fail(put < 0 ? errno : ENOSPC);
      // The system may take fewer bytes than offered: if it takes 4,096 of 10,000, the loop goes
      // on with the remaining 5,904.
      data += put;
      size -= static_cast<size_t>(put);
    }
  }

  int fd_;
  std::string buffer_;
  std::string failure_;
};

class PosixRandomAccessFile : public RandomAccessFile {
 public:
  // The size is the one found at opening; it does not follow a file that grows or shrinks later.
  PosixRandomAccessFile(int fd, uint64_t size) : fd_(fd), size_(size) {}
  ~PosixRandomAccessFile() override { ::close(fd_); }
  PosixRandomAccessFile(const PosixRandomAccessFile&) = delete;
  PosixRandomAccessFile& operator=(const PosixRandomAccessFile&) = delete;

  uint64_t size() const override { return size_; }
  // pread leaves the descriptor's position alone, so reads at different offsets do not disturb
  // each other. Short reads are continued; a result below `count` means the end of the file, an
  // error or an offset beyond what off_t can hold, without telling which.
  size_t read_at(uint64_t offset, uint8_t* out, size_t count) const override {
    size_t done = 0;
    constexpr auto kLargestOffset = static_cast<uint64_t>(std::numeric_limits<off_t>::max());
    while (done < count && offset + done <= kLargestOffset) {
      const ssize_t got = ::pread(fd_, out + done, count - done, static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    return done;
  }

 private:
  int fd_;
  uint64_t size_;
};

class PosixOutputFile : public OutputFile {
 public:
  explicit PosixOutputFile(int fd) : writer_(fd) {}
  bool write(std::string_view bytes) override { return writer_.write(bytes); }
  bool flush() override { return writer_.flush(); }
  bool close() override {
    // Flushed in a statement of its own so that the descriptor is closed even when the flush
    // fails; success needs both.
    const bool flushed = writer_.flush();
    return writer_.close() && flushed;
  }

 private:
  DescriptorWriter writer_;
};

// Appends go through a buffer; writing in place goes straight to the
// offset once the buffer is out. `size_` counts what the system took.
class PosixSeekableFile : public SeekableFile {
 public:
  explicit PosixSeekableFile(int fd) : fd_(fd) {}
  ~PosixSeekableFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  PosixSeekableFile(const PosixSeekableFile&) = delete;
  PosixSeekableFile& operator=(const PosixSeekableFile&) = delete;

  bool write(std::string_view bytes) override {
    // A failed append bars further appends, since they would land after a gap in the data.
    // write_at() stays possible for the part that was written.
    if (fd_ < 0 || append_failed_) return false;
    buffer_.append(bytes);
    return buffer_.size() < kWriteBufferLimit || flush();
  }
  bool write_at(uint64_t offset, std::string_view bytes) override {
    if (fd_ < 0) return false;
    // Sends out pending appends so that the range may cover them too. The result is not needed: if
    // some are lost, size_ stays smaller and the next check judges by it.
    flush();
    // Only existing bytes can be overwritten. With size_ 1000 and offset 990, 10 bytes fit and 11
    // are refused. Subtracting, after the first test has ruled out a negative result, avoids the
    // overflow that offset plus length could have.
    if (offset > size_ || bytes.size() > size_ - offset) return false;
    while (!bytes.empty()) {
      // pwrite does not move the position at which flush() appends, so no seek back is needed.
      const ssize_t put = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return fail(put < 0 ? errno : ENOSPC);
      bytes.remove_prefix(static_cast<size_t>(put));
      offset += static_cast<uint64_t>(put);
    }
    return true;
  }
  // Counts buffered bytes as well, so the value is the offset at which the next append will land.
  uint64_t size() const override { return size_ + buffer_.size(); }
  bool flush() override {
    if (fd_ < 0) return false;
    std::string_view left = buffer_;
    while (!left.empty() && !append_failed_) {
      const ssize_t put = ::write(fd_, left.data(), left.size());
      if (put < 0 && errno == EINTR) continue;
      // A write that takes nothing would take nothing for ever.
      if (put <= 0) {
        append_failed_ = true;
        fail(put < 0 ? errno : ENOSPC);
        break;
      }
      left.remove_prefix(static_cast<size_t>(put));
      // Advanced by each partial write, so that after a failure it still tells how much of the
      // data reached the file.
      size_ += static_cast<uint64_t>(put);
    }
    buffer_.clear();
    return !append_failed_;
  }
  bool close() override {
    if (fd_ < 0) return false;
    const bool flushed = flush();
    const bool closed = ::close(fd_) == 0;
    if (!closed) fail(errno);
    fd_ = -1;
    // failure_ is tested too because a failed write_at() sets no flag of its own, and the flush
    // can succeed after it.
    return flushed && closed && failure_.empty();
  }
  std::string failure() const override { return failure_; }

 private:
  bool fail(int error) {
    if (failure_.empty()) failure_ = reason_of(error);
    return false;
  }

  int fd_;
  std::string buffer_;
  uint64_t size_ = 0;
  bool append_failed_ = false;
  std::string failure_;
};

// The result of linking a finished file under its name; a failure other
// than a taken name is recorded in the writer.
PendingFile::Result link_result(int error, DescriptorWriter& writer) {
  // A taken name is not recorded as a failure, which leaves the writer usable: the caller can
  // publish the same file again under another name.
  if (error == EEXIST) return PendingFile::Result::kNameTaken;
  writer.fail(error);
  return PendingFile::Result::kFailed;
}

// A file without a name, linked into the directory once it is complete.
class UnnamedPendingFile : public PendingFile {
 public:
  explicit UnnamedPendingFile(int fd) : writer_(fd) {}
  bool write(std::string_view bytes) override { return writer_.write(bytes); }

  Result publish(const std::string& name) override {
    // The descriptor is gone once the file was published, so a second publish fails here. Syncing
    // before the link keeps a name from pointing at data that is not yet on disk.
    if (writer_.fd() < 0 || !writer_.sync()) return Result::kFailed;
    const std::string self = "/proc/self/fd/" + std::to_string(writer_.fd());
    const std::string target = os_name(name);
    // The /proc entry is a symbolic link to the open file, as /proc/self/fd/7 for descriptor 7;
    // AT_SYMLINK_FOLLOW makes the link go to the file itself rather than to that entry. An
    // existing target makes the call fail with EEXIST.
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      return link_result(errno, writer_);
    }
    // A close that reports lost data takes the name back.
    if (!writer_.close()) {
      ::unlink(target.c_str());
      return Result::kFailed;
    }
    return Result::kDone;
  }
  std::string failure() const override { return writer_.failure(); }

 private:
  DescriptorWriter writer_;
};

// A file of a temporary name, given its real name once it is complete and
// closed; never published, it is removed.
class NamedPendingFile : public PendingFile {
 public:
  // `os_path` is already in UTF-8 and goes to the system calls unconverted, unlike the name given
  // to publish().
  NamedPendingFile(int fd, std::string os_path) : writer_(fd), os_path_(std::move(os_path)) {}
  ~NamedPendingFile() override {
    if (!published_) ::unlink(os_path_.c_str());
  }

  bool write(std::string_view bytes) override { return writer_.write(bytes); }

  Result publish(const std::string& name) override {
    if (published_) return Result::kFailed;
    // Skipped when an earlier call closed the file and then found its name taken; only the naming
    // is left to repeat.
    if (writer_.fd() >= 0) {
      const bool synced = writer_.sync();
      if (!writer_.close() || !synced) return Result::kFailed;
    }
    const std::string target = os_name(name);
    // link fails when the target exists, where a plain rename would silently replace it.
    if (::link(os_path_.c_str(), target.c_str()) != 0) {
      if (errno == EEXIST) return Result::kNameTaken;
      // File systems without hard links can still rename without replacing.
      if (::renameat2(AT_FDCWD, os_path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) !=
          0) {
        return link_result(errno, writer_);
      }
    } else {
      ::unlink(os_path_.c_str());
    }
    // The temporary name is given up from here on, so the destructor must leave it alone.
    published_ = true;
    return Result::kDone;
  }
  std::string failure() const override { return writer_.failure(); }

 private:
  DescriptorWriter writer_;
  std::string os_path_;
  bool published_ = false;
};

// Opens a regular file for reading and gives its size; -1 for anything else.
// The open itself must not block, as it would on a pipe without a writer.
int open_regular_file(const std::string& path, uint64_t* size) {
  // An ASCII name is the same in UTF-8: the wave player opens files while
  // it plays, where nothing should allocate more than it must.
  const bool ascii = std::all_of(path.begin(), path.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  // The converted name is a temporary that lives until open has returned, so its c_str() stays
  // valid for the call.
  const int fd =
      ::open(ascii ? path.c_str() : os_name(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  // The check is made on the open descriptor, so it holds for the very file that will be read,
  // even if the name changes hands meanwhile. O_NONBLOCK has served its purpose and is cleared,
  // with the other flags kept.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  if (size != nullptr) *size = static_cast<uint64_t>(info.st_size);
  return fd;
}

}  // namespace

// Publishing an unnamed file links it through this directory, so without it create_pending() goes
// straight to named files.
PosixFileSystem::PosixFileSystem() : unnamed_files_(::access("/proc/self/fd", X_OK) == 0) {}

std::unique_ptr<InputFile> PosixFileSystem::open_read(const std::string& path) {
  const int fd = open_regular_file(path, nullptr);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixInputFile>(fd);
}

std::unique_ptr<RandomAccessFile> PosixFileSystem::open_random_access(const std::string& path) {
  uint64_t size = 0;
  const int fd = open_regular_file(path, &size);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixRandomAccessFile>(fd, size);
}

std::unique_ptr<OutputFile> PosixFileSystem::create_new(const std::string& path) {
  // O_EXCL makes the check and the creation one step: an existing file gives null and is left
  // untouched. The process's umask narrows the 0666.
  const int fd = ::open(os_name(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixOutputFile>(fd);
}

std::unique_ptr<OutputFile> PosixFileSystem::create_or_truncate(const std::string& path) {
  const int fd = ::open(os_name(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixOutputFile>(fd);
}

std::unique_ptr<SeekableFile> PosixFileSystem::create_seekable(const std::string& path) {
  const int fd = ::open(os_name(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixSeekableFile>(fd);
}

std::unique_ptr<PendingFile> PosixFileSystem::create_pending(const std::string& directory,
                                                             std::string& failure) {
  if (unnamed_files_) {
    // A refusal here holds for this call only; unnamed_files_ stays set, because another directory
    // may lie on a file system that has them.
    const int fd = ::open(os_name(directory).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) return std::make_unique<UnnamedPendingFile>(fd);
    // Not every file system has unnamed files; fall back to a named one.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      failure = reason_of(errno);
      return nullptr;
    }
  }
  return create_named_pending(directory, failure);
}

std::unique_ptr<PendingFile> PosixFileSystem::create_named_pending(const std::string& directory,
                                                                   std::string& failure) {
  std::string base = with_trailing_separator(os_name(directory));
  base += "remalot-" + std::to_string(::getpid()) + "-";
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    // Process 4321 starts with "remalot-4321-1.tmp". The process number keeps running programs
    // apart, and the counter lives in the object, so a name tried once is not tried again by the
    // next call.
    std::string path = base + std::to_string(++temporary_count_) + ".tmp";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return std::make_unique<NamedPendingFile>(fd, std::move(path));
    // Only a taken name is worth another attempt; a missing directory or denied access would fail
    // the same way each time.
    if (errno != EEXIST) {
      failure = reason_of(errno);
      return nullptr;
    }
  }
  failure = reason_of(EEXIST);
  return nullptr;
}

std::string PosixFileSystem::unreadable_reason(const std::string& path) {
  const std::string name = os_name(path);
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) {
    // A missing file gives the empty string, just like a readable one, so this method cannot be
    // used to tell whether a file exists.
    return errno == ENOENT || errno == ENOTDIR ? std::string() : reason_of(errno);
  }
  if (!S_ISREG(info.st_mode)) return std::string(kNotRegularFile);
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return reason_of(errno);
  ::close(fd);
  return {};
}

std::string PosixFileSystem::sync_directory(const std::string& directory) {
  // A directory cannot be opened for writing, but fsync accepts a read-only descriptor. This
  // stores the entries of the directory, which syncing a file in it does not promise.
  const int fd = ::open(os_name(directory).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return reason_of(errno);
  int error = 0;
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    // A file system that cannot synchronize a directory leaves nothing more to do.
    if (errno != EINVAL && errno != ENOTSUP) error = errno;
    break;
  }
  ::close(fd);
  return error == 0 ? std::string() : reason_of(error);
}

bool PosixFileSystem::can_open_for_reading(const std::string& path) {
  // Without O_NONBLOCK, opening a pipe would wait for a writer.
  const int fd = ::open(os_name(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // Any kind of file passes if it opens, a directory too; unreadable_reason() is stricter and
  // wants a regular file.
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool PosixFileSystem::can_enter_directory(const std::string& path) {
  return directory_failure(path).empty();
}

std::string PosixFileSystem::directory_failure(const std::string& path) {
  const std::string name = os_name(path);
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) return reason_of(errno);
  if (!S_ISDIR(info.st_mode)) return reason_of(ENOTDIR);
  // Execute permission on a directory is the right to enter it; reading its list is a separate
  // right and not asked for.
  if (::access(name.c_str(), X_OK) != 0) return reason_of(errno);
  return {};
}

std::string PosixFileSystem::make_directories(const std::string& path) {
  std::filesystem::path made;
  // Builds the path up part by part: "/srv/new/x" tries "/", "/srv", "/srv/new" and "/srv/new/x".
  // Directories that exist are passed over, and those made before a failure remain.
  for (const std::filesystem::path& part : std::filesystem::path(os_name(path))) {
    made /= part;
    if (::mkdir(made.c_str(), 0700) == 0 || errno == EEXIST) continue;
    // Saved at once, since building the message may change errno.
    const int error = errno;
    return "cannot make the directory " + utf8_to_cp1252(made.string()) + ": " + reason_of(error);
  }
  return "";
}

bool PosixFileSystem::remove(const std::string& path) {
  // unlink does not remove directories, so for one the answer is false.
  return ::unlink(os_name(path).c_str()) == 0;
}

bool PosixFileSystem::file_exists(const std::string& path) {
  struct stat info {};
  // Pipes and devices count as files here. stat follows symbolic links, so a link whose target is
  // gone does not exist.
  return ::stat(os_name(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::string PosixFileSystem::current_directory() {
  std::vector<char> name(4096);
  while (::getcwd(name.data(), name.size()) == nullptr) {
    if (errno != ERANGE) return std::string();
    // ERANGE means the buffer was too small, so it grows from 4096 to 8192 and so on; other
    // errors, such as a deleted directory, give the empty string.
    name.resize(name.size() * 2);
  }
  return utf8_to_cp1252(name.data());
}

bool PosixFileSystem::change_directory(const std::string& path) {
  // Changes the directory of the whole process, and with it the meaning of relative paths in all
  // threads.
  return ::chdir(os_name(path).c_str()) == 0;
}

}  // namespace zorave::platform
