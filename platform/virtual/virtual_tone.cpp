// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/virtual/virtual_tone.h"

#include "riff/wave_format.h"

namespace zorave::platform {
namespace {

// Records looping tones with their start and stop times; starting one first stops the one before,
// so at most the last tone is playing.
constexpr size_t kHeaderSize = riff::kHeaderSize;

}  // namespace

// Measures the run equal to the first sample plus the run that differs: 0 0 9 9 0 gives 4.
int VirtualTonePlayer::Tone::period() const {
  if (image.size() <= kHeaderSize) return 0;
  const uint8_t low = image[kHeaderSize];
  size_t k = kHeaderSize;
  while (k < image.size() && image[k] == low) ++k;
  while (k < image.size() && image[k] != low) ++k;
  return k < image.size() ? static_cast<int>(k - kHeaderSize) : 0;
}

void VirtualTonePlayer::play_looping(const uint8_t* image, size_t size) {
  stop();
  tones_.push_back(Tone{std::vector<uint8_t>(image, image + size), clock_.elapsed_ms(), {}});
}

void VirtualTonePlayer::stop() {
  if (playing()) tones_.back().stop_ms = clock_.elapsed_ms();
}

}  // namespace zorave::platform
