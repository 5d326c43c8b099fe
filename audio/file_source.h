// SPDX-License-Identifier: GPL-3.0-or-later
// A file read from start to end, for the wave player's streaming.
#pragma once

#include <memory>
#include <string>

#include "audio/wave_file.h"
#include "platform/files.h"

namespace zorave::audio {

class FileSource : public riff::ByteSource {
 public:
  explicit FileSource(platform::FileSystem& files) : files_(files) {}
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  // Opens `path` (in the system's text) for reading, shared with every
  // other reader and writer; false when it cannot be opened, or is not a
  // regular file.
  bool open(const std::string& path);
  void close() { file_.reset(); }
  size_t read(uint8_t* into, size_t n) override;
  bool skip(uint32_t n) override;

 private:
  platform::FileSystem& files_;
  std::unique_ptr<platform::InputFile> file_;
};

}  // namespace zorave::audio
