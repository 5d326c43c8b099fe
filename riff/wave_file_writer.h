// SPDX-License-Identifier: GPL-3.0-or-later
// A WAV file written as its samples come: the header first with sizes of
// 0, the samples appended, and at the end the two sizes written in place,
// so that memory does not grow with the sound.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/files.h"
#include "riff/wave_format.h"

namespace zorave::riff {

// What a WAV file that lost sound says when the system gave no reason.
inline constexpr char kSoundNotWritten[] = "not all of the sound reached the file";

class WaveFileWriter {
 public:
  // The most sample bytes the header's 32-bit sizes can tell; samples
  // beyond them are left out.
  static constexpr uint64_t kLargestData = UINT32_MAX - 36;

  WaveFileWriter(std::unique_ptr<platform::SeekableFile> file, const PcmFormat& format)
      : file_(std::move(file)), format_(format) {}
  WaveFileWriter(const WaveFileWriter&) = delete;
  WaveFileWriter& operator=(const WaveFileWriter&) = delete;

  // Writes the header with sizes of 0 and hands it to the system: false
  // when the file cannot be written (a full disk, a device that takes
  // nothing).
  bool start();
  // Appends samples; false once any was lost.
  bool write(std::span<const uint8_t> samples);
  // Hands the samples to the system and writes the sizes of the whole
  // sample frames the file holds into its header: false once anything was
  // lost. More samples may follow.
  bool flush();
  // Flushes and closes: false when anything was lost. When only the
  // header could not be written the samples stay in the file behind a
  // header whose sizes are those of the last flush (0 without one).
  bool finish();
  // Why the file lost something, in the system's words (kSoundNotWritten
  // without them); empty when nothing.
  std::string failure() const;
  bool failed() const { return failed_; }

 private:
  std::unique_ptr<platform::SeekableFile> file_;
  PcmFormat format_;
  uint64_t data_bytes_ = 0;
  bool failed_ = false;
  bool finished_ = false;
};

}  // namespace zorave::riff
