// SPDX-License-Identifier: GPL-3.0-or-later
// Samples written into a WAV file of 16-bit mono PCM as they come: the
// header is written first with sizes of 0 and its sizes filled in at the
// close, in place, so that memory does not grow with the sound.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/files.h"
#include "platform/speech/voice_channel.h"
#include "riff/wave_file_writer.h"

namespace zorave::platform::speech {

class WavFileSink final : public SampleSink {
 public:
  explicit WavFileSink(FileSystem& files) : files_(files) {}
  ~WavFileSink() override { close(); }
  WavFileSink(const WavFileSink&) = delete;
  WavFileSink& operator=(const WavFileSink&) = delete;

  // Creates the file (UTF-8 path) and hands its header to
  // the system; false when it cannot be written, and then no file is left.
  bool open(const std::string& path, int sample_rate);
  void write(std::span<const int16_t> samples) override;
  // Hands what has been written to the system and writes the header's
  // sizes of it; false once anything was lost.
  bool flush();
  // Writes the header's sizes and closes; false when anything was lost (the
  // samples that reached the file stay there, behind a header that tells
  // them, or whose sizes are 0 when the header could not be written).
  bool close();
  bool is_open() const { return file_ != nullptr; }

 private:
  FileSystem& files_;
  std::unique_ptr<riff::WaveFileWriter> file_;
  bool failed_ = false;
};

}  // namespace zorave::platform::speech
