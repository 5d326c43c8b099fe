// SPDX-License-Identifier: GPL-3.0-or-later
// Files and directories on Windows, through the ANSI functions: names are
// in the ANSI code page (Windows-1252) as the core has them, backslashes and
// drive letters untouched. Reading and writing are buffered.
#pragma once

#include "platform/files.h"

namespace zorave::platform {

class Win32FileSystem : public FileSystem {
 public:
  std::unique_ptr<InputFile> open_read(const std::string& path) override;
  std::unique_ptr<RandomAccessFile> open_random_access(const std::string& path) override;
  std::unique_ptr<OutputFile> create_new(const std::string& path) override;
  std::unique_ptr<OutputFile> create_or_truncate(const std::string& path) override;
  std::unique_ptr<SeekableFile> create_seekable(const std::string& path) override;
  // A file of a temporary name in the directory (not ending in ".CPR"),
  // flushed to the disk and then moved to its name without replacing
  // anything; never published, it is deleted.
  std::unique_ptr<PendingFile> create_pending(const std::string& directory,
                                              std::string& failure) override;
  std::string unreadable_reason(const std::string& path) override;
  // A published name is on the disk already (the move is written through),
  // so only the directory's presence is checked.
  std::string sync_directory(const std::string& directory) override;
  bool can_open_for_reading(const std::string& path) override;
  bool can_enter_directory(const std::string& path) override;
  std::string directory_failure(const std::string& path) override;
  // The directories are made with the default security of their parent,
  // which on Windows keeps a user's own directories to the user.
  std::string make_directories(const std::string& path) override;
  bool remove(const std::string& path) override;
  bool file_exists(const std::string& path) override;
  std::string current_directory() override;
  bool change_directory(const std::string& path) override;

 private:
  unsigned temporary_count_ = 0;
};

}  // namespace zorave::platform
