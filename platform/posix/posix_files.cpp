#include "platform/posix/posix_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/encoding.h"

namespace zorave::platform {
namespace {

constexpr size_t kBufferSize = 64 * 1024;

std::string os_name(const std::string& path) {
  return cp1252_to_utf8(path);
}

class PosixInputFile : public InputFile {
 public:
  explicit PosixInputFile(int fd) : fd_(fd) {}
  ~PosixInputFile() override { ::close(fd_); }

  bool read_line(std::string& line) override {
    line.clear();
    bool got_any = false;
    for (;;) {
      if (start_ == end_ && !fill()) {
        strip_carriage_return(line);
        return got_any;
      }
      got_any = true;
      const char* begin = buffer_.data() + start_;
      const char* stop = static_cast<const char*>(memchr(begin, '\n', end_ - start_));
      if (stop != nullptr) {
        line.append(begin, stop);
        start_ += static_cast<size_t>(stop - begin) + 1;
        strip_carriage_return(line);
        return true;
      }
      line.append(begin, end_ - start_);
      start_ = end_;
    }
  }

  bool at_end() override { return start_ == end_ && !fill(); }
  bool failed() const override { return failed_; }

 private:
  static void strip_carriage_return(std::string& line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }

  // Refills the empty buffer; false at the end of the file or on an error,
  // which from then on reads as the end.
  bool fill() {
    if (finished_) return false;
    if (buffer_.empty()) buffer_.resize(kBufferSize);
    for (;;) {
      const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        finished_ = true;
        failed_ = got < 0;
        return false;
      }
      start_ = 0;
      end_ = static_cast<size_t>(got);
      return true;
    }
  }

  int fd_;
  std::vector<char> buffer_;
  size_t start_ = 0;
  size_t end_ = 0;
  bool finished_ = false;
  bool failed_ = false;
};

class PosixOutputFile : public OutputFile {
 public:
  explicit PosixOutputFile(int fd) : fd_(fd) { buffer_.reserve(kBufferSize); }
  ~PosixOutputFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  bool write(std::string_view bytes) override {
    if (failed_) return false;
    if (buffer_.size() + bytes.size() > kBufferSize && !flush()) return false;
    if (bytes.size() >= kBufferSize) return write_all(bytes.data(), bytes.size());
    buffer_.append(bytes);
    return true;
  }

  bool close() override {
    if (fd_ < 0) return false;
    const bool flushed = flush();
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    return flushed && closed && !failed_;
  }

 private:
  bool flush() {
    if (failed_) return false;
    const bool ok = write_all(buffer_.data(), buffer_.size());
    buffer_.clear();
    return ok;
  }

  bool write_all(const char* data, size_t size) {
    while (size > 0) {
      const ssize_t put = ::write(fd_, data, size);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        failed_ = true;
        return false;
      }
      data += put;
      size -= static_cast<size_t>(put);
    }
    return true;
  }

  int fd_;
  std::string buffer_;
  bool failed_ = false;
};

bool is_regular_or_missing_check(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace

std::unique_ptr<InputFile> PosixFileSystem::open_read(const std::string& path) {
  const int fd = ::open(os_name(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  // A directory opens on POSIX but cannot be read as a text file.
  if (!is_regular_or_missing_check(fd)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<PosixInputFile>(fd);
}

std::unique_ptr<OutputFile> PosixFileSystem::create_new(const std::string& path) {
  const int fd = ::open(os_name(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixOutputFile>(fd);
}

std::unique_ptr<OutputFile> PosixFileSystem::create_temporary(const std::string& directory,
                                                              std::string& name) {
  static constexpr char kPattern[] = "remalot-XXXXXX.tmp";
  constexpr int kSuffixLength = 4;
  std::string os_path = os_name(directory);
  if (!os_path.empty() && os_path.back() != '/') os_path += '/';
  os_path += kPattern;
  const int fd = ::mkostemps(os_path.data(), kSuffixLength, O_CLOEXEC);
  if (fd < 0) return nullptr;
  // mkstemp makes the file private; letters get the permissions any new file gets.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  name = utf8_to_cp1252(os_path);
  return std::make_unique<PosixOutputFile>(fd);
}

FileSystem::PublishResult PosixFileSystem::publish(const std::string& from, const std::string& to) {
  const std::string source = os_name(from);
  const std::string target = os_name(to);
  if (::link(source.c_str(), target.c_str()) == 0) {
    ::unlink(source.c_str());
    return PublishResult::kDone;
  }
  if (errno == EEXIST) return PublishResult::kNameTaken;
  // File systems without hard links can still rename without replacing.
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    return PublishResult::kDone;
  }
  return errno == EEXIST ? PublishResult::kNameTaken : PublishResult::kFailed;
}

bool PosixFileSystem::remove(const std::string& path) {
  return ::unlink(os_name(path).c_str()) == 0;
}

bool PosixFileSystem::file_exists(const std::string& path) {
  struct stat info {};
  return ::stat(os_name(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::string PosixFileSystem::current_directory() {
  std::vector<char> name(4096);
  while (::getcwd(name.data(), name.size()) == nullptr) {
    if (errno != ERANGE) return std::string();
    name.resize(name.size() * 2);
  }
  return utf8_to_cp1252(name.data());
}

bool PosixFileSystem::change_directory(const std::string& path) {
  return ::chdir(os_name(path).c_str()) == 0;
}

}  // namespace zorave::platform
