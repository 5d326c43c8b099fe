// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the format and the samples of an in-memory WAV held in a span;
// nothing outside the span is ever read, whatever the header says.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "riff/wave_format.h"

namespace zorave::riff {

struct ImageSamples {
  std::span<const uint8_t> samples;
  PcmFormat format;
};

// "RIFF" at offset 0 and "fmt " at offset 12 (in either case), the format
// block at offset 20, then the blocks after it up to one named "data" (in
// either case). The walk ends at the image's stated size (its RIFF size
// plus 8) or at the span's end, whichever comes first; a data block that
// states more than that holds only what is there. Nothing when there is
// nothing to play.
std::optional<ImageSamples> find_image_samples(std::span<const uint8_t> image);

}  // namespace zorave::riff
