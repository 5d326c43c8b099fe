// SPDX-License-Identifier: GPL-3.0-or-later
#include "riff/wave_image.h"

#include <algorithm>

namespace zorave::riff {

// Walks the blocks of a WAV held in memory and returns a view into the caller's bytes, not a copy,
// so those bytes must outlive the result.
std::optional<ImageSamples> find_image_samples(std::span<const uint8_t> image) {
  if (image.size() < kFormatOffset + kPcmFormatSize) return std::nullopt;
  if (!is_block_name(image.data(), "RIFF", NameCase::kAny) ||
      !is_block_name(image.data() + kRiffHeaderSize, "fmt ", NameCase::kAny)) {
    return std::nullopt;
  }
  const uint64_t stated = uint64_t{read_u32(image.data() + 4)} + 8;
  const uint64_t size = std::min<uint64_t>(stated, image.size());
  const PcmFormat format = read_format(image.subspan(kFormatOffset).first<kPcmFormatSize>());
  // A format block may be longer than 16 bytes: one of 18 starts the walk at 20 + 18 = 38.
  uint64_t at = kFormatOffset + uint64_t{read_u32(image.data() + 16)};
  while (at + kBlockHeaderSize <= size) {
    const uint8_t* block = image.data() + at;
    const uint64_t block_size = read_u32(block + 4);
    const uint64_t body = at + kBlockHeaderSize;
    if (is_block_name(block, "data", NameCase::kAny)) {
      const uint64_t count = std::min(block_size, size - body);
      return ImageSamples{image.subspan(static_cast<size_t>(body), static_cast<size_t>(count)),
                          format};
    }
    // Even a block of size 0 moves the walk on by its 8 header bytes.
    at = body + block_size;
  }
  return std::nullopt;
}

}  // namespace zorave::riff
