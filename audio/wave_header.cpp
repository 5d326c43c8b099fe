// SPDX-License-Identifier: GPL-3.0-or-later
// The 44-byte header of an in-memory WAV.
#include "audio/wave_player.h"
#include "riff/wave_format.h"

namespace zorave::audio {

void build_wave_header(uint8_t* image, uint32_t sample_bytes, uint32_t samples_per_second,
                       uint16_t channels, uint16_t bits_per_sample) {
  // The span is made from a bare pointer, so its length is only a promise: the caller must provide
  // at least kWaveHeaderSize writable bytes at image, and nothing here checks that.
  riff::write_header(std::span<uint8_t, kWaveHeaderSize>(image, kWaveHeaderSize), sample_bytes,
                     {.samples_per_second = samples_per_second,
                      .bits_per_sample = bits_per_sample,
                      .channels = channels});
}

}  // namespace zorave::audio
