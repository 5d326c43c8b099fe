// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/wav_file_sink.h"

#include <vector>

#include "platform/encoding.h"

namespace zorave::platform::speech {

// Turns 16-bit samples into bytes for one WAV writer at a time. The writer exists only from a
// successful open to the next close; outside that span samples are dropped, and failed_ keeps the
// last close's outcome until another open clears it.
bool WavFileSink::open(const std::string& path, int sample_rate) {
  close();
  failed_ = false;
  const std::string name = utf8_to_cp1252(path);
  std::unique_ptr<SeekableFile> file = files_.create_seekable(name);
  if (file == nullptr) return false;
  file_ = std::make_unique<riff::WaveFileWriter>(
      std::move(file), riff::PcmFormat{static_cast<uint32_t>(sample_rate), 16, 1});
  if (file_->start()) return true;
  // The writer, which owns the file, is destroyed before the removal by name.
  file_->finish();
  file_.reset();
  remove_failed_output(files_, name);
  return false;
}

void WavFileSink::write(std::span<const int16_t> samples) {
  if (file_ == nullptr || file_->failed()) return;
  // The WAV layout is little-endian whatever the machine.
  std::vector<uint8_t> bytes(samples.size() * 2);
  for (size_t k = 0; k < samples.size(); ++k) {
    // Unsigned, so the shift brings in no sign bits: -2 becomes 0xFFFE, stored as FE, FF.
    const auto value = static_cast<uint16_t>(samples[k]);
    bytes[2 * k] = static_cast<uint8_t>(value & 0xFF);
    bytes[2 * k + 1] = static_cast<uint8_t>(value >> 8);
  }
  file_->write(bytes);
}

bool WavFileSink::flush() {
  return file_ == nullptr ? !failed_ : file_->flush();
}

bool WavFileSink::close() {
  // A repeated close gives the first one's result again.
  if (file_ == nullptr) return !failed_;
  failed_ = !file_->finish();
  file_.reset();
  return !failed_;
}

}  // namespace zorave::platform::speech
