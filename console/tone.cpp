// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/tone.h"

#include <algorithm>

#include "riff/wave_format.h"

namespace zorave::console {
namespace {

// Each tone is built whole as a WAV image, its header written last because the data length is
// known only once the periods are laid down, and ToneSounder keeps that image in recording_ while
// the player loops it.
constexpr size_t kHeaderSize = riff::kHeaderSize;
constexpr int kRate = 11025;
constexpr uint8_t kLow = 96;
constexpr uint8_t kHigh = 160;
constexpr uint8_t kSilence = 128;

}  // namespace

std::vector<uint8_t> tone_recording(int frequency) {
  const int f = std::clamp(frequency, 1, kRate);
  const int period = kRate / f;
  std::vector<uint8_t> image(kToneRecordingSize, kSilence);
  // Period k starts at 44 + k x 11025 div f; its first half is low and the
  // rest, up to the next period, high.
  const auto start_of = [f](int k) {
    return static_cast<int>(kHeaderSize) + static_cast<int>(int64_t{k} * kRate / f);
  };
  int k = 0;
  int start = start_of(0);
  // A period spans at most period + 1 bytes, so next never passes 11026 and stays inside the
  // buffer. At 1 Hz the period is 11025, the loop body never runs and the data length is 0.
  while (start <= kRate - period) {
    const int next = start_of(k + 1);
    std::fill(image.begin() + start, image.begin() + start + period / 2, kLow);
    std::fill(image.begin() + start + period / 2, image.begin() + next, kHigh);
    ++k;
    start = next;
  }
  const auto end = static_cast<size_t>(start);
  if (end > kHeaderSize) image[end - 1] = kSilence;
  riff::write_header(std::span<uint8_t, kHeaderSize>(image.data(), kHeaderSize),
                     static_cast<uint32_t>(end - kHeaderSize),
                     {.samples_per_second = kRate, .bits_per_sample = 8, .channels = 1});
  return image;
}

void ToneSounder::sound_tone(int frequency) {
  stop_tone();
  recording_ = tone_recording(frequency);
  player_.play_looping(recording_.data(), recording_.size());
}

void ToneSounder::stop_tone() {
  // The player was given a raw pointer into recording_, so it is stopped before that memory is
  // freed.
  player_.stop();
  recording_.clear();
  recording_.shrink_to_fit();
}

}  // namespace zorave::console
