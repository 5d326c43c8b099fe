// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/wave_capture.h"

#include <algorithm>
#include <limits>

#include "riff/wave_format.h"
#include "synth/output_buffer.h"

namespace zorave::synth {

// Only what follows the header is kept, so that the samples of successive images join without a
// header in between. An image with no samples after its header still counts as a buffer.
void WaveCapture::play_sound_and_wait(std::span<const uint8_t> image) {
  ++buffer_count_;
  if (image.size() <= riff::kHeaderSize) return;
  const std::span<const uint8_t> samples = image.subspan(riff::kHeaderSize);
  samples_.insert(samples_.end(), samples.begin(), samples.end());
}

// The playback switches and pause lengths stay as they were set.
void WaveCapture::clear() {
  samples_.clear();
  buffer_count_ = 0;
}

std::vector<uint8_t> WaveCapture::wave_image() const {
  // The header's sizes are 32-bit: a longer capture keeps what they can tell.
  constexpr size_t kLargest = std::numeric_limits<uint32_t>::max() - 36;
  // The RIFF size counts 36 header bytes besides the samples, so at most 4294967259 samples fit;
  // later ones stay in samples_.
  const size_t count = std::min(samples_.size(), kLargest);
  return riff::wave_image(
      std::span<const uint8_t>(samples_.data(), count),
      {.samples_per_second = OutputBuffer::kSamplesPerSecond, .bits_per_sample = 8, .channels = 1});
}

}  // namespace zorave::synth
