// A file system that passes everything to the real one, except for the
// faults a test asks for: a disk that fills up after some bytes, a close
// that fails, a letter name that another program takes at the last moment.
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
  bool fail_close = false;
  bool fail_publish = false;
  // Called before each publish with the wanted name (to take it first).
  std::function<void(const std::string&)> before_publish;

  std::unique_ptr<platform::InputFile> open_read(const std::string& path) override {
    return real_.open_read(path);
  }
  std::unique_ptr<platform::OutputFile> create_new(const std::string& path) override {
    return wrap(real_.create_new(path));
  }
  std::unique_ptr<platform::OutputFile> create_temporary(const std::string& directory,
                                                         std::string& name) override {
    return wrap(real_.create_temporary(directory, name));
  }
  PublishResult publish(const std::string& from, const std::string& to) override {
    if (before_publish) before_publish(to);
    if (fail_publish) return PublishResult::kFailed;
    return real_.publish(from, to);
  }
  bool remove(const std::string& path) override { return real_.remove(path); }
  bool file_exists(const std::string& path) override { return real_.file_exists(path); }
  std::string current_directory() override { return real_.current_directory(); }
  bool change_directory(const std::string& path) override { return real_.change_directory(path); }

 private:
  class FaultyOutput : public platform::OutputFile {
   public:
    FaultyOutput(std::unique_ptr<platform::OutputFile> real, FaultyFileSystem& owner)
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
    bool close() override { return real_->close() && !owner_.fail_close; }

   private:
    std::unique_ptr<platform::OutputFile> real_;
    FaultyFileSystem& owner_;
  };

  std::unique_ptr<platform::OutputFile> wrap(std::unique_ptr<platform::OutputFile> real) {
    if (real == nullptr) return nullptr;
    return std::make_unique<FaultyOutput>(std::move(real), *this);
  }

  platform::PosixFileSystem real_;
};

}  // namespace zorave::testing
