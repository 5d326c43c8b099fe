// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/output_buffer.h"

#include <algorithm>

#include "audio/wave_player.h"

namespace zorave::synth {
namespace {

constexpr size_t kSilenceBlock = 100;
constexpr size_t kNoiseLength = 300;
constexpr int kNoiseLowest = 88;
constexpr int kNoiseHighest = 167;

}  // namespace

// The first 44 bytes stay free for the header, which flush_output() writes once the length is
// known.
void OutputBuffer::allocate() {
  bytes_.assign(kCapacity, kSilence);
  write_position_ = kHeaderSize;
}

void OutputBuffer::release() {
  // Swapping with an empty vector gives the memory back, which clear() need not do; samples not
  // yet played are lost.
  std::vector<uint8_t>().swap(bytes_);
  write_position_ = kHeaderSize;
}

void OutputBuffer::make_room(size_t count) {
  // The comparison is strict: from position 44, 63955 more bytes end at 63999 and fit, while 63956
  // would cause a flush.
  if (write_position_ + count < kCapacity) return;
  flush_output();
  output_.wait_while_speech_busy();
}

void OutputBuffer::flush_output() {
  if (write_position_ == kHeaderSize || !allocated()) return;
  const auto sample_bytes = static_cast<uint32_t>(write_position_ - kHeaderSize);
  audio::build_wave_header(bytes_.data(), sample_bytes, kSamplesPerSecond, 1, 8);
  output_.play_sound_and_wait(std::span<const uint8_t>(bytes_.data(), write_position_));
  write_position_ = kHeaderSize;
}

void OutputBuffer::append_silence(int64_t samples) {
  // The division drops the remainder: 250 samples append 200, and fewer than 100, or a negative
  // number, append nothing.
  for (int64_t block = 0; block < samples / static_cast<int64_t>(kSilenceBlock); ++block) {
    const std::span<uint8_t> room = reserve(kSilenceBlock);
    std::fill(room.begin(), room.end(), kSilence);
    commit(room.size());
  }
}

void OutputBuffer::noise_burst() {
  const std::span<uint8_t> room = reserve(kNoiseLength);
  std::uniform_int_distribution<int> value(kNoiseLowest, kNoiseHighest);
  for (uint8_t& sample : room) sample = static_cast<uint8_t>(value(noise_));
  commit(room.size());
}

std::span<uint8_t> OutputBuffer::reserve(size_t count) {
  if (!allocated()) return {};
  // After the cut to kLargestAppend, make_room() can always find the space. The span may be
  // shorter than asked for, so callers commit its size or less, and commit before they reserve
  // again.
  count = std::min(count, kLargestAppend);
  make_room(count);
  return std::span<uint8_t>(bytes_.data() + write_position_, count);
}

}  // namespace zorave::synth
