// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/file_source.h"

namespace zorave::audio {

bool FileSource::open(const std::string& path) {
  file_ = files_.open_read(path);
  return file_ != nullptr;
}

size_t FileSource::read(uint8_t* into, size_t n) {
  if (file_ == nullptr) return 0;
  // Reads of whole pieces go straight into the caller's buffer.
  return file_->read(reinterpret_cast<char*>(into), n);
}

bool FileSource::skip(uint32_t n) {
  return file_ != nullptr && file_->skip(n) == n;
}

}  // namespace zorave::audio
