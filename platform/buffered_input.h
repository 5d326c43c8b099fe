// SPDX-License-Identifier: GPL-3.0-or-later
// The reading side every platform's input files share: a buffer over the
// platform's raw reads, cut into lines (LF or CR LF) of at most
// `kLongestLine` bytes, and read or skipped in pieces.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/files.h"

namespace zorave::platform {

class BufferedInputFile : public InputFile {
 public:
  bool read_line(std::string& line) override;
  size_t read(char* out, size_t size) override;
  size_t skip(size_t size) override;
  bool at_end() override { return start_ == end_ && !fill(); }
  bool failed() const override { return failed_; }

 protected:
  // Reads up to `size` bytes from the file; 0 at its end, -1 on an error.
  virtual long long read_raw(char* out, size_t size) = 0;
  // Moves the file's position on by up to `size` bytes without reading them;
  // how many it passed, or -1 when the file cannot be skipped in.
  virtual long long skip_raw(size_t size) = 0;

 private:
  // Moves up to `size` bytes of what the buffer holds into `out` (or drops
  // them when `out` is null).
  size_t take_buffered(char* out, size_t size);
  // Refills the empty buffer; false at the end of the file or on an error,
  // which from then on reads as the end.
  bool fill();

  std::vector<char> buffer_;
  size_t start_ = 0;
  size_t end_ = 0;
  bool finished_ = false;
  bool failed_ = false;
};

}  // namespace zorave::platform
