// A file read from start to end, for the wave player's streaming.
#pragma once

#include <cstdio>
#include <string>

#include "audio/wave_file.h"

namespace zorave::audio {

class FileSource : public riff::ByteSource {
 public:
  FileSource() = default;
  ~FileSource() override { close(); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  // Opens `path` (in the system's text) for reading, shared with every
  // other reader and writer; false when it cannot be opened.
  bool open(const std::string& path);
  void close();
  size_t read(uint8_t* into, size_t n) override;
  bool skip(uint32_t n) override;

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace zorave::audio
