#include "synth/wave_capture.h"

#include <algorithm>
#include <limits>

#include "audio/wave_player.h"
#include "synth/output_buffer.h"

namespace zorave::synth {

void WaveCapture::play_sound_and_wait(std::span<const uint8_t> image) {
  ++buffer_count_;
  if (image.size() <= audio::kWaveHeaderSize) return;
  const std::span<const uint8_t> samples = image.subspan(audio::kWaveHeaderSize);
  samples_.insert(samples_.end(), samples.begin(), samples.end());
}

void WaveCapture::clear() {
  samples_.clear();
  buffer_count_ = 0;
}

std::vector<uint8_t> WaveCapture::wave_image() const {
  // The header's sizes are 32-bit: a longer capture keeps what they can tell.
  constexpr size_t kLargest = std::numeric_limits<uint32_t>::max() - 36;
  const size_t count = std::min(samples_.size(), kLargest);
  std::vector<uint8_t> image(audio::kWaveHeaderSize + count);
  audio::build_wave_header(image.data(), static_cast<uint32_t>(count),
                           OutputBuffer::kSamplesPerSecond, 1, 8);
  std::copy_n(samples_.begin(), count, image.begin() + audio::kWaveHeaderSize);
  return image;
}

}  // namespace zorave::synth
