// SPDX-License-Identifier: GPL-3.0-or-later
// The machine's real files held as one value, for a tool or a test that
// keeps its files beside the objects that use them.
#pragma once

#include <memory>

#include "platform/host.h"

namespace zorave::platform {

// Passes every file operation unchanged to the file system that `make_host_files` returns, so an
// owner can hold the machine's files as a plain member and hand them on as a `FileSystem&`. The
// object keeps no state beyond that one pointer; results, failure texts and opened files come
// straight from the inner object. A new pure virtual method in `FileSystem` needs a forwarding
// method here too, or this class becomes abstract and can't be created.
class HostFiles : public FileSystem {
 public:
  HostFiles() : files_(make_host_files()) {}

  std::unique_ptr<InputFile> open_read(const std::string& path) override {
    return files_->open_read(path);
  }
  std::unique_ptr<RandomAccessFile> open_random_access(const std::string& path) override {
    return files_->open_random_access(path);
  }
  std::unique_ptr<OutputFile> create_new(const std::string& path) override {
    return files_->create_new(path);
  }
  std::unique_ptr<OutputFile> create_or_truncate(const std::string& path) override {
    return files_->create_or_truncate(path);
  }
  std::unique_ptr<SeekableFile> create_seekable(const std::string& path) override {
    return files_->create_seekable(path);
  }
  std::unique_ptr<PendingFile> create_pending(const std::string& directory,
                                              std::string& failure) override {
    // `failure` goes through by reference, so the reason written inside reaches the caller along
    // with the null result.
    return files_->create_pending(directory, failure);
  }
  std::string unreadable_reason(const std::string& path) override {
    // `remove_failed_output` compares this text with `kNotRegularFile` before it calls `remove`,
    // so the text must pass unaltered.
    return files_->unreadable_reason(path);
  }
  std::string sync_directory(const std::string& directory) override {
    return files_->sync_directory(directory);
  }
  bool can_open_for_reading(const std::string& path) override {
    return files_->can_open_for_reading(path);
  }
  bool can_enter_directory(const std::string& path) override {
    return files_->can_enter_directory(path);
  }
  std::string directory_failure(const std::string& path) override {
    return files_->directory_failure(path);
  }
  std::string make_directories(const std::string& path) override {
    return files_->make_directories(path);
  }
  bool remove(const std::string& path) override { return files_->remove(path); }
  bool file_exists(const std::string& path) override { return files_->file_exists(path); }
  std::string current_directory() override { return files_->current_directory(); }
  bool change_directory(const std::string& path) override { return files_->change_directory(path); }

 private:
  // Sole owner, so a `HostFiles` can't be copied. Every method dereferences it without a test, so
  // it must not be null.
  std::unique_ptr<FileSystem> files_;
};

}  // namespace zorave::platform
