// Samples written into a WAV file of 16-bit mono PCM, its header kept up to
// date at every flush and at the close.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "platform/speech/voice_channel.h"
#include "riff/wave_format.h"

namespace zorave::platform::speech {

class WavFileSink final : public SampleSink {
 public:
  WavFileSink() = default;
  ~WavFileSink() override { close(); }
  WavFileSink(const WavFileSink&) = delete;
  WavFileSink& operator=(const WavFileSink&) = delete;

  // Creates the file (UTF-8 path); false when it cannot be written.
  bool open(const std::string& path, int sample_rate);
  void write(std::span<const int16_t> samples) override;
  // The header of what has been written so far; false when that failed.
  bool flush();
  bool close();
  bool is_open() const { return file_ != nullptr; }

 private:
  bool write_header();

  std::FILE* file_ = nullptr;
  riff::PcmFormat format_;
  uint32_t data_bytes_ = 0;
  bool failed_ = false;
};

}  // namespace zorave::platform::speech
