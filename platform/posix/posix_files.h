// SPDX-License-Identifier: GPL-3.0-or-later
// Files and directories on POSIX: names are converted from the system's
// text to UTF-8; reading and writing are buffered.
#pragma once

#include "platform/files.h"

namespace zorave::platform {

class PosixFileSystem : public FileSystem {
 public:
  PosixFileSystem();
  std::unique_ptr<InputFile> open_read(const std::string& path) override;
  std::unique_ptr<RandomAccessFile> open_random_access(const std::string& path) override;
  std::unique_ptr<OutputFile> create_new(const std::string& path) override;
  std::unique_ptr<OutputFile> create_or_truncate(const std::string& path) override;
  std::unique_ptr<SeekableFile> create_seekable(const std::string& path) override;
  // An unnamed file in the directory where the system offers one (it vanishes
  // by itself if the program dies), else a file of a temporary name that
  // does not end in ".CPR".
  std::unique_ptr<PendingFile> create_pending(const std::string& directory,
                                              std::string& failure) override;
  std::string unreadable_reason(const std::string& path) override;
  std::string sync_directory(const std::string& directory) override;
  bool can_open_for_reading(const std::string& path) override;
  bool can_enter_directory(const std::string& path) override;
  std::string directory_failure(const std::string& path) override;
  std::string make_directories(const std::string& path) override;
  bool remove(const std::string& path) override;
  bool file_exists(const std::string& path) override;
  std::string current_directory() override;
  bool change_directory(const std::string& path) override;

 private:
  std::unique_ptr<PendingFile> create_named_pending(const std::string& directory,
                                                    std::string& failure);

  bool unnamed_files_ = true;  // unnamed files can be linked through /proc
  unsigned temporary_count_ = 0;
};

}  // namespace zorave::platform
