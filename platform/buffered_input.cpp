// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/buffered_input.h"

#include <algorithm>
#include <cstring>

namespace zorave::platform {
namespace {

// Serves lines, blocks and skips from one buffer filled through read_raw. start_ and end_ bound
// the unread bytes, which are used up before the file is touched again, so the calls can be mixed
// without losing the position. Once read_raw returns 0 or less, finished_ stops further raw reads
// and failed_ records whether it was an error.
constexpr size_t kReadBufferSize = 16 * 1024;

void strip_carriage_return(std::string& line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
}

}  // namespace

bool BufferedInputFile::read_line(std::string& line) {
  line.clear();
  bool got_any = false;
  bool cut = false;
  for (;;) {
    if (start_ == end_ && !fill()) {
      // A last line without a line end still counts; false comes only when not one byte was left.
      if (!cut) strip_carriage_return(line);
      return got_any;
    }
    got_any = true;
    const char* begin = buffer_.data() + start_;
    const size_t available = end_ - start_;
    const char* stop = static_cast<const char*>(std::memchr(begin, '\n', available));
    const size_t length = stop != nullptr ? static_cast<size_t>(stop - begin) : available;
    // Beyond the longest line the bytes are passed over up to the line end.
    const size_t room = kLongestLine - line.size();
    // Once a line is cut, its last kept byte is not the one before the line end, so a carriage
    // return there is text and stays.
    cut = cut || length > room;
    line.append(begin, std::min(length, room));
    start_ += length;
    if (stop != nullptr) {
      ++start_;
      if (!cut) strip_carriage_return(line);
      return true;
    }
  }
}

size_t BufferedInputFile::read(char* out, size_t size) {
  size_t done = take_buffered(out, size);
  while (done < size && !finished_) {
    // Past the buffered bytes, data goes straight into out, and short reads are repeated until
    // size is reached or the file ends.
    const long long got = read_raw(out + done, size - done);
    if (got <= 0) {
      finished_ = true;
      failed_ = got < 0;
      break;
    }
    done += static_cast<size_t>(got);
  }
  return done;
}

size_t BufferedInputFile::skip(size_t size) {
  size_t done = take_buffered(nullptr, size);
  if (done == size || finished_) return done;
  // The buffer is empty here, so the raw position matches the caller's.
  const long long passed = skip_raw(size - done);
  if (passed >= 0) return done + static_cast<size_t>(passed);
  // Not seekable: read and drop.
  char scratch[4096];
  while (done < size) {
    const size_t got = read(scratch, std::min(sizeof scratch, size - done));
    if (got == 0) break;
    done += got;
  }
  return done;
}

size_t BufferedInputFile::take_buffered(char* out, size_t size) {
  const size_t count = std::min(size, end_ - start_);
  if (out != nullptr && count > 0) std::memcpy(out, buffer_.data() + start_, count);
  start_ += count;
  return count;
}

bool BufferedInputFile::fill() {
  if (finished_) return false;
  if (buffer_.empty()) buffer_.resize(kReadBufferSize);
  const long long got = read_raw(buffer_.data(), buffer_.size());
  if (got <= 0) {
    finished_ = true;
    failed_ = got < 0;
    return false;
  }
  start_ = 0;
  end_ = static_cast<size_t>(got);
  return true;
}

}  // namespace zorave::platform
