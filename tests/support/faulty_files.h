// A file system that passes everything to the real one, except for the
// faults a test asks for: a disk that fills up after some bytes, a file
// that cannot be completed, a letter name that another program takes at
// the last moment.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/posix/posix_files.h"

namespace zorave::testing {

class FaultyFileSystem : public platform::FileSystem {
 public:
  // Bytes that may still be written, all files together; negative: no limit.
  long long space_left = -1;
  // Completing a file fails (as a close that reports lost data).
  bool fail_completion = false;
  // Called before each publish with the wanted name (to take it first).
  std::function<void(const std::string&)> before_publish;

  std::unique_ptr<platform::InputFile> open_read(const std::string& path) override {
    return real_.open_read(path);
  }
  std::unique_ptr<platform::OutputFile> create_new(const std::string& path) override {
    return real_.create_new(path);
  }
  std::unique_ptr<platform::PendingFile> create_pending(const std::string& directory) override {
    auto real = real_.create_pending(directory);
    if (real == nullptr) return nullptr;
    return std::make_unique<FaultyPending>(std::move(real), *this);
  }
  bool can_open_for_reading(const std::string& path) override {
    return real_.can_open_for_reading(path);
  }
  bool can_enter_directory(const std::string& path) override {
    return real_.can_enter_directory(path);
  }
  bool remove(const std::string& path) override { return real_.remove(path); }
  bool file_exists(const std::string& path) override { return real_.file_exists(path); }
  std::string current_directory() override { return real_.current_directory(); }
  bool change_directory(const std::string& path) override { return real_.change_directory(path); }

 private:
  class FaultyPending : public platform::PendingFile {
   public:
    FaultyPending(std::unique_ptr<platform::PendingFile> real, FaultyFileSystem& owner)
        : real_(std::move(real)), owner_(owner) {}
    bool write(std::string_view bytes) override {
      if (owner_.space_left >= 0) {
        if (static_cast<long long>(bytes.size()) > owner_.space_left) {
          real_->write(bytes.substr(0, static_cast<size_t>(owner_.space_left)));
          owner_.space_left = 0;
          return false;
        }
        owner_.space_left -= static_cast<long long>(bytes.size());
      }
      return real_->write(bytes);
    }
    Result publish(const std::string& name) override {
      if (owner_.before_publish) owner_.before_publish(name);
      if (owner_.fail_completion) return Result::kFailed;
      return real_->publish(name);
    }

   private:
    std::unique_ptr<platform::PendingFile> real_;
    FaultyFileSystem& owner_;
  };

  platform::PosixFileSystem real_;
};

}  // namespace zorave::testing
