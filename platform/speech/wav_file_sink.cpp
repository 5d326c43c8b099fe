#include "platform/speech/wav_file_sink.h"

#include <vector>

namespace zorave::platform::speech {

bool WavFileSink::open(const std::string& path, int sample_rate) {
  close();
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) return false;
  format_ = {static_cast<uint32_t>(sample_rate), 16, 1};
  data_bytes_ = 0;
  failed_ = false;
  if (write_header()) return true;
  close();
  return false;
}

void WavFileSink::write(std::span<const int16_t> samples) {
  if (file_ == nullptr || failed_) return;
  // The WAV layout is little-endian whatever the machine.
  std::vector<uint8_t> bytes(samples.size() * 2);
  for (size_t k = 0; k < samples.size(); ++k) {
    const auto value = static_cast<uint16_t>(samples[k]);
    bytes[2 * k] = static_cast<uint8_t>(value & 0xFF);
    bytes[2 * k + 1] = static_cast<uint8_t>(value >> 8);
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    failed_ = true;
    return;
  }
  data_bytes_ += static_cast<uint32_t>(bytes.size());
}

bool WavFileSink::write_header() {
  uint8_t header[riff::kHeaderSize];
  riff::write_header(std::span<uint8_t, riff::kHeaderSize>(header), data_bytes_, format_);
  return std::fseek(file_, 0, SEEK_SET) == 0 &&
         std::fwrite(header, 1, sizeof header, file_) == sizeof header &&
         std::fseek(file_, 0, SEEK_END) == 0;
}

bool WavFileSink::flush() {
  if (file_ == nullptr) return true;
  return write_header() && std::fflush(file_) == 0 && !failed_;
}

bool WavFileSink::close() {
  if (file_ == nullptr) return true;
  const bool flushed = flush();
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  return flushed && closed;
}

}  // namespace zorave::platform::speech
