// SPDX-License-Identifier: GPL-3.0-or-later
// The synthesizer's output buffer: one in-memory WAV of 64000 bytes, a
// 44-byte header followed by samples (unsigned 8-bit, mono, 11025 per
// second). When the next samples would not fit, what is there is played and
// waited for, and the buffer starts again empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "synth/speech_output.h"

namespace zorave::synth {

class OutputBuffer {
 public:
  static constexpr size_t kCapacity = 64000;
  static constexpr size_t kHeaderSize = 44;
  // The most sample bytes one append can bring: what an empty buffer holds
  // while its write position stays below the capacity.
  static constexpr size_t kLargestAppend = kCapacity - kHeaderSize - 1;
  static constexpr uint32_t kSamplesPerSecond = 11025;
  static constexpr uint8_t kSilence = 128;

  explicit OutputBuffer(SpeechOutput& output) : output_(output) {}

  // Allocates the buffer (once per start of the synthesizer) and frees it.
  void allocate();
  void release();
  bool allocated() const { return !bytes_.empty(); }

  size_t write_position() const { return write_position_; }
  void reset() { write_position_ = kHeaderSize; }

  // Plays what the buffer holds and waits for it when `count` more bytes
  // would reach the end of the buffer.
  void make_room(size_t count);
  // Plays the samples written so far, if any, and empties the buffer.
  void flush_output();
  // n div 100 blocks of 100 silent samples.
  void append_silence(int64_t samples);
  // 300 samples drawn uniformly from 88 to 167.
  void noise_burst();
  // Room for up to `count` samples at the write position (after make_room);
  // commit() adds the ones actually written.
  std::span<uint8_t> reserve(size_t count);
  void commit(size_t count) { write_position_ += count; }

  void seed_noise(uint32_t seed) { noise_.seed(seed); }

 private:
  SpeechOutput& output_;
  std::vector<uint8_t> bytes_;
  size_t write_position_ = kHeaderSize;
  std::minstd_rand noise_;
};

}  // namespace zorave::synth
