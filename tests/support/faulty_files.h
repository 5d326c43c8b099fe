// SPDX-License-Identifier: GPL-3.0-or-later
// A file system that passes everything to the real one, except for the
// faults a test asks for: a disk that fills up after some bytes, a file
// that cannot be completed, a directory where no file can be made, a
// letter name that another program takes at the last moment, a read error
// after some bytes, a directory that cannot be synchronized. A disk that
// fills up also stops the appends to seekable files. Each fault
// carries the system's reason for it.
#pragma once

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/host_files.h"

namespace zorave::testing {

class FaultyFileSystem : public platform::FileSystem {
 public:
  // Bytes that may still be written, all files together; negative: no limit.
  long long space_left = -1;
  // Completing a file fails (as a close that reports lost data).
  bool fail_completion = false;
  // When not 0, no pending file can be made, for this error number.
  int creation_error = 0;
  // Called before each publish with the wanted name (to take it first).
  std::function<void(const std::string&)> before_publish;
  // Bytes that may still be read (line ends included), all files opened
  // with `open_read` together, before every read fails; negative: no limit.
  long long readable_left = -1;
  // When not 0, synchronizing a directory fails for this error number.
  int sync_error = 0;
  // The directories synchronized so far, in order.
  std::vector<std::string> synced_directories;
  // The most bytes one write handed to a pending file.
  size_t largest_write = 0;

  std::unique_ptr<platform::InputFile> open_read(const std::string& path) override {
    auto real = real_.open_read(path);
    if (real == nullptr) return nullptr;
    return std::make_unique<FaultyInput>(std::move(real), *this);
  }
  std::unique_ptr<platform::RandomAccessFile> open_random_access(const std::string& path) override {
    return real_.open_random_access(path);
  }
  std::unique_ptr<platform::OutputFile> create_new(const std::string& path) override {
    return real_.create_new(path);
  }
  std::unique_ptr<platform::OutputFile> create_or_truncate(const std::string& path) override {
    return real_.create_or_truncate(path);
  }
  std::unique_ptr<platform::SeekableFile> create_seekable(const std::string& path) override {
    auto real = real_.create_seekable(path);
    if (real == nullptr) return nullptr;
    return std::make_unique<FaultySeekable>(std::move(real), *this);
  }
  std::unique_ptr<platform::PendingFile> create_pending(const std::string& directory,
                                                        std::string& failure) override {
    if (creation_error != 0) {
      failure = reason_of(creation_error);
      return nullptr;
    }
    auto real = real_.create_pending(directory, failure);
    if (real == nullptr) return nullptr;
    return std::make_unique<FaultyPending>(std::move(real), *this);
  }
  std::string unreadable_reason(const std::string& path) override {
    return real_.unreadable_reason(path);
  }
  std::string sync_directory(const std::string& directory) override {
    synced_directories.push_back(directory);
    return sync_error != 0 ? reason_of(sync_error) : real_.sync_directory(directory);
  }
  bool can_open_for_reading(const std::string& path) override {
    return real_.can_open_for_reading(path);
  }
  bool can_enter_directory(const std::string& path) override {
    return real_.can_enter_directory(path);
  }
  std::string directory_failure(const std::string& path) override {
    return real_.directory_failure(path);
  }
  std::string make_directories(const std::string& path) override {
    return real_.make_directories(path);
  }
  bool remove(const std::string& path) override { return real_.remove(path); }
  bool file_exists(const std::string& path) override { return real_.file_exists(path); }
  std::string current_directory() override { return real_.current_directory(); }
  bool change_directory(const std::string& path) override { return real_.change_directory(path); }

 private:
  static std::string reason_of(int error) { return std::generic_category().message(error); }

  // Reads pass through until the owner's budget is spent; from then on
  // every read fails as a read error of the disk would.
  class FaultyInput : public platform::InputFile {
   public:
    FaultyInput(std::unique_ptr<platform::InputFile> real, FaultyFileSystem& owner)
        : real_(std::move(real)), owner_(owner) {}
    bool read_line(std::string& line) override {
      if (spent()) return false;
      if (!real_->read_line(line)) return false;
      return take(static_cast<long long>(line.size()) + 1);
    }
    size_t read(char* buffer, size_t size) override {
      if (spent()) return 0;
      const bool cut =
          owner_.readable_left >= 0 && size > static_cast<size_t>(owner_.readable_left);
      if (cut) size = static_cast<size_t>(owner_.readable_left);
      const size_t got = real_->read(buffer, size);
      take(static_cast<long long>(got));
      // The file goes on where the budget ends: that short read is the error.
      if (cut && got == size) failed_ = true;
      return got;
    }
    size_t skip(size_t size) override { return spent() ? 0 : real_->skip(size); }
    bool at_end() override { return spent() || real_->at_end(); }
    bool failed() const override { return failed_ || real_->failed(); }

   private:
    bool spent() {
      if (owner_.readable_left == 0) failed_ = true;
      return failed_;
    }
    // Counts `bytes` as read; false when they were more than was left.
    bool take(long long bytes) {
      if (owner_.readable_left < 0) return true;
      if (bytes > owner_.readable_left) {
        owner_.readable_left = 0;
        failed_ = true;
        return false;
      }
      owner_.readable_left -= bytes;
      return true;
    }

    std::unique_ptr<platform::InputFile> real_;
    FaultyFileSystem& owner_;
    bool failed_ = false;
  };

  // Appends take from the owner's space until it is spent; a write in
  // place takes no space, as it writes over what the disk holds.
  class FaultySeekable : public platform::SeekableFile {
   public:
    FaultySeekable(std::unique_ptr<platform::SeekableFile> real, FaultyFileSystem& owner)
        : real_(std::move(real)), owner_(owner) {}
    bool write(std::string_view bytes) override {
      if (!failure_.empty()) return false;
      if (owner_.space_left >= 0 && static_cast<long long>(bytes.size()) > owner_.space_left) {
        real_->write(bytes.substr(0, static_cast<size_t>(owner_.space_left)));
        owner_.space_left = 0;
        failure_ = reason_of(ENOSPC);
        return false;
      }
      if (owner_.space_left >= 0) owner_.space_left -= static_cast<long long>(bytes.size());
      return real_->write(bytes);
    }
    bool write_at(uint64_t offset, std::string_view bytes) override {
      return real_->write_at(offset, bytes);
    }
    uint64_t size() const override { return real_->size(); }
    bool flush() override { return failure_.empty() && real_->flush(); }
    bool close() override { return real_->close() && failure_.empty(); }
    std::string failure() const override { return failure_.empty() ? real_->failure() : failure_; }

   private:
    std::unique_ptr<platform::SeekableFile> real_;
    FaultyFileSystem& owner_;
    std::string failure_;
  };

  class FaultyPending : public platform::PendingFile {
   public:
    FaultyPending(std::unique_ptr<platform::PendingFile> real, FaultyFileSystem& owner)
        : real_(std::move(real)), owner_(owner) {}
    bool write(std::string_view bytes) override {
      owner_.largest_write = std::max(owner_.largest_write, bytes.size());
      if (owner_.space_left >= 0) {
        if (static_cast<long long>(bytes.size()) > owner_.space_left) {
          real_->write(bytes.substr(0, static_cast<size_t>(owner_.space_left)));
          owner_.space_left = 0;
          failure_ = reason_of(ENOSPC);
          return false;
        }
        owner_.space_left -= static_cast<long long>(bytes.size());
      }
      return real_->write(bytes);
    }
    Result publish(const std::string& name) override {
      if (owner_.before_publish) owner_.before_publish(name);
      if (owner_.fail_completion) {
        failure_ = reason_of(EIO);
        return Result::kFailed;
      }
      return real_->publish(name);
    }
    std::string failure() const override { return failure_.empty() ? real_->failure() : failure_; }

   private:
    std::unique_ptr<platform::PendingFile> real_;
    FaultyFileSystem& owner_;
    std::string failure_;
  };

  platform::HostFiles real_;
};

}  // namespace zorave::testing
