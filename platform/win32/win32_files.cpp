// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/win32_files.h"

#include <windows.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/buffered_input.h"
#include "platform/paths.h"
#include "platform/win32/win32_error.h"

namespace zorave::platform {
namespace {

// A write that brings the buffer to this size flushes it: 65535 buffered bytes stay in memory, one
// more sends all 65536 to the file.
constexpr size_t kWriteBufferLimit = 64 * 1024;
constexpr int kTemporaryNameAttempts = 100;
// The most one ReadFile or WriteFile call is asked to move.
constexpr size_t kLargestTransfer = 1u << 30;

// A name with a NUL byte inside names no file: the system would cut it.
bool usable_name(const std::string& path) {
  return path.find('\0') == std::string::npos;
}

// Full sharing lets other programs write, rename or delete the file while it is open here. A
// refused name sets the last error, so callers find the reason in GetLastError as after a failed
// CreateFileA.
HANDLE open_existing(const std::string& path, DWORD access, DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  if (!usable_name(path)) {
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
  return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, flags, nullptr);
}

// Others may read the file while it is being written, but not open it for writing or delete it.
// CREATE_NEW fails when the name exists; CREATE_ALWAYS empties the existing file.
HANDLE create_file(const std::string& path, DWORD disposition) {
  if (!usable_name(path)) {
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
  return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Whether the open handle is of a file on a disk, not a pipe, a console or
// another device.
bool is_disk_file(HANDLE file) {
  return GetFileType(file) == FILE_TYPE_DISK;
}

// Opens a regular file for reading and gives its size; INVALID_HANDLE_VALUE
// for anything else. A directory does not open without backup semantics.
HANDLE open_regular_file(const std::string& path, uint64_t* size) {
  const HANDLE file = open_existing(path, GENERIC_READ);
  if (file == INVALID_HANDLE_VALUE) return file;
  LARGE_INTEGER length{};
  if (!is_disk_file(file) || !GetFileSizeEx(file, &length)) {
    CloseHandle(file);
    return INVALID_HANDLE_VALUE;
  }
  if (size != nullptr) *size = static_cast<uint64_t>(length.QuadPart);
  return file;
}

// Supplies the raw reads and skips for BufferedInputFile and owns the handle, which must be valid.
class Win32InputFile : public BufferedInputFile {
 public:
  explicit Win32InputFile(HANDLE file) : file_(file) {}
  ~Win32InputFile() override { CloseHandle(file_); }
  Win32InputFile(const Win32InputFile&) = delete;
  Win32InputFile& operator=(const Win32InputFile&) = delete;

 private:
  long long read_raw(char* out, size_t size) override {
    DWORD got = 0;
    if (!ReadFile(file_, out, static_cast<DWORD>(std::min(size, kLargestTransfer)), &got,
                  nullptr)) {
      return -1;
    }
    // At the end of the file ReadFile succeeds with 0 bytes, so 0 means the end and -1 a failure.
    return got;
  }

  // Moves the file pointer instead of reading, and returns how far it went. The step is cut at the
  // end of the file, because SetFilePointerEx would accept a position beyond it: at 900 of 1000
  // bytes, a skip of 500 moves to 1000 and returns 100.
  long long skip_raw(size_t size) override {
    LARGE_INTEGER here{};
    LARGE_INTEGER length{};
    if (!SetFilePointerEx(file_, LARGE_INTEGER{}, &here, FILE_CURRENT) ||
        !GetFileSizeEx(file_, &length)) {
      return -1;
    }
    // The file can be shortened by another program while open, leaving the pointer past the end.
    // Without the floor of 0 the negative difference would become a huge unsigned number.
    const auto left = static_cast<uint64_t>(std::max<LONGLONG>(length.QuadPart - here.QuadPart, 0));
    const uint64_t step = std::min<uint64_t>(left, size);
    LARGE_INTEGER target{};
    target.QuadPart = here.QuadPart + static_cast<LONGLONG>(step);
    if (!SetFilePointerEx(file_, target, nullptr, FILE_BEGIN)) return -1;
    return static_cast<long long>(step);
  }

  HANDLE file_;
};

// Reads at explicit offsets, so no call depends on where the previous one left the file pointer.
// The size is the one found at opening and does not follow later changes.
class Win32RandomAccessFile : public RandomAccessFile {
 public:
  Win32RandomAccessFile(HANDLE file, uint64_t size) : file_(file), size_(size) {}
  ~Win32RandomAccessFile() override { CloseHandle(file_); }
  Win32RandomAccessFile(const Win32RandomAccessFile&) = delete;
  Win32RandomAccessFile& operator=(const Win32RandomAccessFile&) = delete;

  uint64_t size() const override { return size_; }
  // Returns the bytes read. A count below the one asked for means the end of the file or an error;
  // the two are not told apart.
  size_t read_at(uint64_t offset, uint8_t* out, size_t count) const override {
    size_t done = 0;
    while (done < count) {
      // A synchronous handle reads at the offset the OVERLAPPED names.
      OVERLAPPED at{};
      // The 64-bit position is split into two 32-bit halves: 5 GiB is 0x140000000, which gives
      // OffsetHigh 1 and Offset 0x40000000.
      const uint64_t position = offset + done;
      at.Offset = static_cast<DWORD>(position & 0xFFFFFFFFu);
      at.OffsetHigh = static_cast<DWORD>(position >> 32);
      DWORD got = 0;
      if (!ReadFile(file_, out + done, static_cast<DWORD>(std::min(count - done, kLargestTransfer)),
                    &got, &at) ||
          got == 0) {
        break;
      }
      done += got;
    }
    return done;
  }

 private:
  HANDLE file_;
  uint64_t size_;
};

// Buffered writing to a handle; an error sticks, with its reason.
class HandleWriter {
 public:
  explicit HandleWriter(HANDLE file) : file_(file) {}
  HandleWriter(const HandleWriter&) = delete;
  HandleWriter& operator=(const HandleWriter&) = delete;
  ~HandleWriter() { close(); }

  bool open() const { return file_ != INVALID_HANDLE_VALUE; }
  // True means the bytes were accepted, not that they reached the file; an error may show only in
  // a later write, flush, sync or close.
  bool write(std::string_view bytes) {
    if (failed()) return false;
    buffer_.append(bytes);
    return buffer_.size() < kWriteBufferLimit || flush();
  }
  // The buffer is emptied even after an error, so bytes that could not be written are dropped and
  // not tried again.
  bool flush() {
    if (!failed()) write_all(buffer_.data(), buffer_.size());
    buffer_.clear();
    return !failed();
  }
  // Writes what is buffered and waits until the disk holds all of it.
  bool sync() {
    if (!flush()) return false;
    if (!FlushFileBuffers(file_)) fail(GetLastError());
    return !failed();
  }
  // Does not flush: what is still buffered is lost, so owners call flush or sync first. The handle
  // is marked invalid even when closing failed, so it is never closed twice; a second call returns
  // false.
  bool close() {
    if (!open()) return false;
    const bool closed = CloseHandle(file_) != 0;
    if (!closed) fail(GetLastError());
    file_ = INVALID_HANDLE_VALUE;
    return closed;
  }
  // Keeps the first reason, since later errors are often only its consequences. The text doubles
  // as the error flag that failed() tests.
  void fail(DWORD error) {
    if (!failed()) failure_ = win32_error_text(error);
  }
  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }

 private:
  // WriteFile may take fewer bytes than offered, so the loop goes on from where it stopped until
  // all are written or an error is recorded.
  void write_all(const char* data, size_t size) {
    while (size > 0) {
      DWORD put = 0;
      if (!WriteFile(file_, data, static_cast<DWORD>(std::min(size, kLargestTransfer)), &put,
                     nullptr)) {
        return fail(GetLastError());
      }
      // A write that takes nothing would take nothing for ever.
      if (put == 0) return fail(ERROR_DISK_FULL);
      data += put;
      size -= put;
    }
  }

  HANDLE file_;
  std::string buffer_;
  std::string failure_;
};

class Win32OutputFile : public OutputFile {
 public:
  explicit Win32OutputFile(HANDLE file) : writer_(file) {}
  bool write(std::string_view bytes) override { return writer_.write(bytes); }
  bool flush() override { return writer_.flush(); }
  bool close() override {
    // The flush result is kept and tested last, so the handle is closed even when flushing failed.
    const bool flushed = writer_.flush();
    return writer_.close() && flushed;
  }

 private:
  HandleWriter writer_;
};

// A file appended to through a buffer and written over in place at known
// offsets, such as a WAV file whose header gets its sizes at the end. An
// append that failed stops the appends, so the file never holds a gap.
class Win32SeekableFile : public SeekableFile {
 public:
  explicit Win32SeekableFile(HANDLE file) : file_(file) {}
  ~Win32SeekableFile() override {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }
  Win32SeekableFile(const Win32SeekableFile&) = delete;
  Win32SeekableFile& operator=(const Win32SeekableFile&) = delete;

  bool write(std::string_view bytes) override {
    if (file_ == INVALID_HANDLE_VALUE || append_failed_) return false;
    buffer_.append(bytes);
    return buffer_.size() < kWriteBufferLimit || flush();
  }
  // Overwrites only bytes already in the file and never extends it: with 100 bytes written, 4
  // bytes at offset 96 are accepted and 5 are refused.
  bool write_at(uint64_t offset, std::string_view bytes) override {
    if (file_ == INVALID_HANDLE_VALUE) return false;
    // Brings buffered appends into size_ before the range check. The result is ignored on purpose
    // of the rule below: after a failed append, the part that did reach the file can still be
    // overwritten.
    flush();
    // Subtracting after the first test cannot wrap, whereas offset + bytes.size() could overflow
    // for a huge offset.
    if (offset > size_ || bytes.size() > size_ - offset) return false;
    while (!bytes.empty()) {
      OVERLAPPED at{};
      at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
      at.OffsetHigh = static_cast<DWORD>(offset >> 32);
      DWORD put = 0;
      if (!WriteFile(file_, bytes.data(),
                     static_cast<DWORD>(std::min(bytes.size(), kLargestTransfer)), &put, &at)) {
        return fail(GetLastError());
      }
      if (put == 0) return fail(ERROR_DISK_FULL);
      bytes.remove_prefix(put);
      offset += put;
    }
    // A positioned write moves the file pointer; appends go on at the end.
    LARGE_INTEGER end{};
    if (!SetFilePointerEx(file_, end, nullptr, FILE_END)) return fail(GetLastError());
    return true;
  }
  // Counts buffered bytes as if written. After a failed flush the dropped bytes leave the count,
  // so the size can shrink.
  uint64_t size() const override { return size_ + buffer_.size(); }
  bool flush() override {
    if (file_ == INVALID_HANDLE_VALUE) return false;
    std::string_view left = buffer_;
    while (!left.empty() && !append_failed_) {
      DWORD put = 0;
      const bool wrote = WriteFile(file_, left.data(),
                                   static_cast<DWORD>(std::min(left.size(), kLargestTransfer)),
                                   &put, nullptr) != 0;
      // A write that takes nothing would take nothing for ever.
      if (!wrote || put == 0) {
        append_failed_ = true;
        fail(wrote ? ERROR_DISK_FULL : GetLastError());
        break;
      }
      left.remove_prefix(put);
      // Advances with each partial write, so it stays true when a later one fails: if 40 KiB of a
      // 64 KiB buffer are taken before an error, size_ grows by 40 KiB and the other 24 KiB are
      // dropped.
      size_ += put;
    }
    buffer_.clear();
    return !append_failed_;
  }
  bool close() override {
    if (file_ == INVALID_HANDLE_VALUE) return false;
    const bool flushed = flush();
    const bool closed = CloseHandle(file_) != 0;
    if (!closed) fail(GetLastError());
    file_ = INVALID_HANDLE_VALUE;
    // The stored reason is tested too, because a failed write_at sets it without setting
    // append_failed_.
    return flushed && closed && failure_.empty();
  }
  std::string failure() const override { return failure_; }

 private:
  // Returns false in every case, so that callers can record the reason and give up in one
  // statement.
  bool fail(DWORD error) {
    if (failure_.empty()) failure_ = win32_error_text(error);
    return false;
  }

  HANDLE file_;
  std::string buffer_;
  uint64_t size_ = 0;
  bool append_failed_ = false;
  std::string failure_;
};

// A file of a temporary name, moved to its real name once it is complete,
// on the disk and closed; never published, it is deleted.
class Win32PendingFile : public PendingFile {
 public:
  Win32PendingFile(HANDLE file, std::string path) : writer_(file), path_(std::move(path)) {}
  ~Win32PendingFile() override {
    if (published_) return;
    // The handle must be closed first: it was opened without delete sharing, so DeleteFileA would
    // fail while it is open.
    writer_.close();
    DeleteFileA(path_.c_str());
  }

  bool write(std::string_view bytes) override { return writer_.write(bytes); }

  // Syncs, closes, then renames, so that the real name does not appear before the data is on the
  // disk. After kNameTaken the temporary file remains, already closed, and another call can go
  // straight to the move with a different name.
  Result publish(const std::string& name) override {
    if (published_) return Result::kFailed;
    if (writer_.open()) {
      // A write that failed earlier makes sync return false here. The close comes first in the
      // test below so that it happens whatever sync returned.
      const bool synced = writer_.sync();
      if (!writer_.close() || !synced) return Result::kFailed;
    }
    if (!usable_name(name)) {
      writer_.fail(ERROR_INVALID_NAME);
      return Result::kFailed;
    }
    // Without MOVEFILE_REPLACE_EXISTING an existing file is never replaced.
    if (!MoveFileExA(path_.c_str(), name.c_str(), MOVEFILE_WRITE_THROUGH)) {
      const DWORD error = GetLastError();
      // A taken name is an answer for the caller, not an error, so no failure text is recorded.
      if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return Result::kNameTaken;
      writer_.fail(error);
      return Result::kFailed;
    }
    published_ = true;
    return Result::kDone;
  }
  std::string failure() const override { return writer_.failure(); }

 private:
  HandleWriter writer_;
  std::string path_;
  bool published_ = false;
};

DWORD attributes_of(const std::string& path) {
  if (!usable_name(path)) {
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_FILE_ATTRIBUTES;
  }
  return GetFileAttributesA(path.c_str());
}

// The errors that mean there is nothing at the path, including a name refused by usable_name.
// Other errors, such as a denied access, are worth reporting.
bool is_missing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
         error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH;
}

}  // namespace

std::unique_ptr<InputFile> Win32FileSystem::open_read(const std::string& path) {
  const HANDLE file = open_regular_file(path, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<Win32InputFile>(file);
}

std::unique_ptr<RandomAccessFile> Win32FileSystem::open_random_access(const std::string& path) {
  uint64_t size = 0;
  const HANDLE file = open_regular_file(path, &size);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<Win32RandomAccessFile>(file, size);
}

std::unique_ptr<OutputFile> Win32FileSystem::create_new(const std::string& path) {
  const HANDLE file = create_file(path, CREATE_NEW);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<Win32OutputFile>(file);
}

std::unique_ptr<OutputFile> Win32FileSystem::create_or_truncate(const std::string& path) {
  const HANDLE file = create_file(path, CREATE_ALWAYS);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<Win32OutputFile>(file);
}

std::unique_ptr<SeekableFile> Win32FileSystem::create_seekable(const std::string& path) {
  const HANDLE file = create_file(path, CREATE_ALWAYS);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<Win32SeekableFile>(file);
}

std::unique_ptr<PendingFile> Win32FileSystem::create_pending(const std::string& directory,
                                                             std::string& failure) {
  // Process 1234 gets names like "remalot-1234-7.tmp". The process id keeps running programs
  // apart, and the counter rises with each attempt, so a taken name is not tried again at once.
  const std::string base =
      with_trailing_separator(directory) + "remalot-" + std::to_string(GetCurrentProcessId()) + "-";
  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    std::string path = base + std::to_string(++temporary_count_) + ".tmp";
    // CREATE_NEW tests and creates in one step, so two programs cannot both obtain the same name.
    const HANDLE file = create_file(path, CREATE_NEW);
    if (file != INVALID_HANDLE_VALUE) return std::make_unique<Win32PendingFile>(file, path);
    const DWORD error = GetLastError();
    // Only a taken name is worth another attempt; an error such as a missing directory would come
    // back for every name.
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      failure = win32_error_text(error);
      return nullptr;
    }
  }
  failure = win32_error_text(ERROR_FILE_EXISTS);
  return nullptr;
}

// An empty text has two meanings: nothing exists at the path, or a disk file there could be opened
// for reading.
std::string Win32FileSystem::unreadable_reason(const std::string& path) {
  const DWORD attributes = attributes_of(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return is_missing(error) ? std::string() : win32_error_text(error);
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::string(kNotRegularFile);
  const HANDLE file = open_existing(path, GENERIC_READ);
  if (file == INVALID_HANDLE_VALUE) return last_error_text();
  const bool disk = is_disk_file(file);
  CloseHandle(file);
  return disk ? std::string() : std::string(kNotRegularFile);
}

// Flushes nothing; it only checks that the path is a directory. The rename in publish asks for its
// own write-through.
std::string Win32FileSystem::sync_directory(const std::string& directory) {
  return directory_failure(directory);
}

bool Win32FileSystem::can_open_for_reading(const std::string& path) {
  // Backup semantics open a directory as well as a file.
  const HANDLE file = open_existing(path, GENERIC_READ, FILE_FLAG_BACKUP_SEMANTICS);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

bool Win32FileSystem::can_enter_directory(const std::string& path) {
  return directory_failure(path).empty();
}

// Empty when the path is a directory. It is decided from the attributes alone, without opening the
// directory.
std::string Win32FileSystem::directory_failure(const std::string& path) {
  const DWORD attributes = attributes_of(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return last_error_text();
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return win32_error_text(ERROR_DIRECTORY);
  return {};
}

std::string Win32FileSystem::make_directories(const std::string& path) {
  // Each directory from the first below the root ("C:\", "\\server\share\")
  // to the last.
  size_t from = 0;
  // Finds where the root ends. "C:\a\b" starts at 2, after the colon. "\\server\share\x" starts at
  // 14, the separator after the share, since neither server nor share can be created as a
  // directory. A relative path starts at 0.
  if (path.size() >= 2 && path[1] == ':') {
    from = 2;
  } else if (path.size() >= 2 && is_path_separator(path[0]) && is_path_separator(path[1])) {
    from = path.find_first_of("\\/", 2);
    from = from == std::string::npos ? path.size() : path.find_first_of("\\/", from + 1);
    if (from == std::string::npos) from = path.size();
  }
  while (from < path.size()) {
    while (from < path.size() && is_path_separator(path[from])) ++from;
    if (from >= path.size()) break;
    size_t end = path.find_first_of("\\/", from);
    if (end == std::string::npos) end = path.size();
    // The whole path up to this component, not the component alone: "C:\a\b" makes "C:\a" first,
    // then "C:\a\b", as CreateDirectoryA makes only the last level.
    const std::string made = path.substr(0, end);
    if (!usable_name(made))
      return "cannot make the directory " + made + ": " + win32_error_text(ERROR_INVALID_NAME);
    if (!CreateDirectoryA(made.c_str(), nullptr)) {
      const DWORD error = GetLastError();
      // Levels that exist already are expected, so the walk goes on to the next one.
      if (error != ERROR_ALREADY_EXISTS) {
        return "cannot make the directory " + made + ": " + win32_error_text(error);
      }
    }
    from = end;
  }
  return "";
}

bool Win32FileSystem::remove(const std::string& path) {
  return usable_name(path) && DeleteFileA(path.c_str()) != 0;
}

// False also when the attributes cannot be read, for whatever reason.
bool Win32FileSystem::file_exists(const std::string& path) {
  const DWORD attributes = attributes_of(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string Win32FileSystem::current_directory() {
  std::vector<char> name(MAX_PATH + 1);
  for (;;) {
    // On success the length excludes the NUL; when the buffer is too small it is the size needed,
    // including the NUL. So only a length below the buffer size is a result: a 299-character name
    // returns 300 for the first 261 bytes, then 299 after the resize to 301.
    const DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(name.size()), name.data());
    if (length == 0) return std::string();
    if (length < name.size()) return std::string(name.data(), length);
    name.resize(length + 1);
  }
}

// The current directory belongs to the whole process, so this changes what relative paths mean in
// every thread.
bool Win32FileSystem::change_directory(const std::string& path) {
  return usable_name(path) && SetCurrentDirectoryA(path.c_str()) != 0;
}

}  // namespace zorave::platform
