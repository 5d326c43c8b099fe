// SPDX-License-Identifier: GPL-3.0-or-later
#include "riff/wave_file_writer.h"

#include <algorithm>
#include <string_view>

namespace zorave::riff {
namespace {

// Writes a WAV file while its samples are still arriving. start() must come first, because write()
// adds samples behind the header and flush() later overwrites that header in place, with sizes
// taken from the file's real length. A failure sticks in `failed_`: write() then refuses samples,
// while flush() and finish() still try to write the header.
std::string_view text_of(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

bool WaveFileWriter::start() {
  uint8_t header[kHeaderSize];
  write_header(std::span<uint8_t, kHeaderSize>(header), 0, format_);
  failed_ = !file_->write(text_of(header)) || !file_->flush();
  return !failed_;
}

bool WaveFileWriter::write(std::span<const uint8_t> samples) {
  if (failed_) return false;
  // Cannot wrap: each call adds at most `room` to `data_bytes_`.
  const uint64_t room = kLargestData - data_bytes_;
  samples = samples.first(static_cast<size_t>(std::min<uint64_t>(room, samples.size())));
  if (samples.empty()) return true;
  failed_ = !file_->write(text_of(samples));
  data_bytes_ += samples.size();
  return !failed_;
}

bool WaveFileWriter::flush() {
  if (!file_->flush()) failed_ = true;
  // After a failure the header tells what reached the file, in whole frames.
  const uint64_t size = file_->size();
  const uint64_t held = size > kHeaderSize ? size - kHeaderSize : 0;
  const uint64_t align = std::max<uint32_t>(format_.block_align(), 1);
  // Rounds down to whole frames: with 4-byte frames, 1003 bytes held are stated as 1000.
  const auto data = static_cast<uint32_t>(std::min(held, kLargestData) / align * align);
  uint8_t header[kHeaderSize];
  write_header(std::span<uint8_t, kHeaderSize>(header), data, format_);
  if (size < kHeaderSize || !file_->write_at(0, text_of(header))) failed_ = true;
  return !failed_;
}

bool WaveFileWriter::finish() {
  // A second call repeats the first outcome without touching the closed file.
  if (finished_) return !failed_;
  finished_ = true;
  flush();
  if (!file_->close()) failed_ = true;
  return !failed_;
}

std::string WaveFileWriter::failure() const {
  std::string reason = file_->failure();
  if (reason.empty() && failed_) reason = kSoundNotWritten;
  return reason;
}

}  // namespace zorave::riff
