// Finding the samples of an in-memory WAV.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/wave_out.h"

namespace zorave::audio {

struct WaveSamples {
  const uint8_t* data = nullptr;
  size_t count = 0;
  platform::WaveFormat format;
};

// The number of bytes an in-memory WAV says it holds: its RIFF size plus 8.
size_t stated_image_size(const uint8_t* image);

// Finds the format and the samples of an image of `size` bytes: "RIFF" at
// offset 0 and "fmt " at offset 12 (in either case), the format block at
// offset 20, then the blocks after it up to one named "data". Nothing
// outside the `size` bytes is read; a data block that states more than the
// image holds is cut to what it holds. False when there is nothing to play.
bool find_image_samples(const uint8_t* image, size_t size, WaveSamples& found);

}  // namespace zorave::audio
