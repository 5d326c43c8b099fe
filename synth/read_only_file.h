// A data file opened for reading at any offset (the unit index and data
// files, character recordings). Names are in the system's text and are
// converted for the operating system here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zorave::synth {

class ReadOnlyFile {
 public:
  // Null when the name does not open as a regular file for reading.
  static std::unique_ptr<ReadOnlyFile> open(const std::string& path);

  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  uint64_t size() const { return size_; }
  // Reads up to `count` bytes at `offset`; the number read (short at the end
  // of the file or on an error).
  size_t read_at(uint64_t offset, uint8_t* out, size_t count) const;

 private:
  ReadOnlyFile(int fd, uint64_t size) : fd_(fd), size_(size) {}

  int fd_;
  uint64_t size_;
};

}  // namespace zorave::synth
