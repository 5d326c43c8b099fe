#include "audio/file_source.h"

#include <algorithm>

#include "platform/encoding.h"

namespace zorave::audio {
namespace {

bool is_ascii(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

bool FileSource::open(const std::string& path) {
  close();
  // An ASCII name is the same in UTF-8; converting only the others keeps
  // the common case free of allocations.
  file_ = is_ascii(path) ? std::fopen(path.c_str(), "rb")
                         : std::fopen(platform::cp1252_to_utf8(path).c_str(), "rb");
  if (file_ == nullptr) return false;
  // Reads go straight into the caller's buffer.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  return true;
}

void FileSource::close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

size_t FileSource::read(uint8_t* into, size_t n) {
  if (file_ == nullptr) return 0;
  return std::fread(into, 1, n, file_);
}

bool FileSource::skip(uint32_t n) {
  return file_ != nullptr && std::fseek(file_, static_cast<long>(n), SEEK_CUR) == 0;
}

}  // namespace zorave::audio
