// Files and directories on POSIX: names are converted from the system's
// text to UTF-8; reading and writing are buffered.
#pragma once

#include "platform/files.h"

namespace zorave::platform {

class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<InputFile> open_read(const std::string& path) override;
  std::unique_ptr<OutputFile> create_new(const std::string& path) override;
  std::unique_ptr<OutputFile> create_temporary(const std::string& directory,
                                               std::string& name) override;
  PublishResult publish(const std::string& from, const std::string& to) override;
  bool remove(const std::string& path) override;
  bool file_exists(const std::string& path) override;
  std::string current_directory() override;
  bool change_directory(const std::string& path) override;
};

}  // namespace zorave::platform
