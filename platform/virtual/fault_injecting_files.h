// SPDX-License-Identifier: GPL-3.0-or-later
// A file system that passes everything to another one and counts each
// file operation with an OperationFaults; the operation it names fails as
// the system fails it: an open answers nothing, a read reads nothing and
// stops the reading (`failed` is true from then on), a write or a flush
// takes nothing and the file stays failed, a close closes but reports the
// data lost, a publish leaves the file pending, a write in place writes
// nothing. Failures of pending files
// carry the error's reason.
#pragma once

#include <memory>
#include <string>

#include "platform/files.h"
#include "platform/virtual/operation_faults.h"

namespace zorave::platform {

class FaultInjectingFileSystem : public FileSystem {
 public:
  FaultInjectingFileSystem(FileSystem& files, OperationFaults& faults)
      : files_(files), faults_(faults) {}

  std::unique_ptr<InputFile> open_read(const std::string& path) override;
  std::unique_ptr<RandomAccessFile> open_random_access(const std::string& path) override;
  std::unique_ptr<OutputFile> create_new(const std::string& path) override;
  std::unique_ptr<OutputFile> create_or_truncate(const std::string& path) override;
  std::unique_ptr<SeekableFile> create_seekable(const std::string& path) override;
  std::unique_ptr<PendingFile> create_pending(const std::string& directory,
                                              std::string& failure) override;
  // Opens the file to tell why it cannot be read: counted as an open.
  std::string unreadable_reason(const std::string& path) override;
  // Hands the directory's entries to the disk: counted as a write.
  std::string sync_directory(const std::string& directory) override;
  bool can_open_for_reading(const std::string& path) override;
  bool can_enter_directory(const std::string& path) override {
    return files_.can_enter_directory(path);
  }
  std::string directory_failure(const std::string& path) override {
    return files_.directory_failure(path);
  }
  // Making directories is not counted: only the settings' first start does it.
  std::string make_directories(const std::string& path) override {
    return files_.make_directories(path);
  }
  bool remove(const std::string& path) override { return files_.remove(path); }
  bool file_exists(const std::string& path) override { return files_.file_exists(path); }
  std::string current_directory() override { return files_.current_directory(); }
  bool change_directory(const std::string& path) override { return files_.change_directory(path); }

 private:
  std::unique_ptr<OutputFile> output(std::unique_ptr<OutputFile> file, const std::string& path);

  FileSystem& files_;
  OperationFaults& faults_;
};

}  // namespace zorave::platform
