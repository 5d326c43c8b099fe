/*
 * Reads the format of a WAV held in memory and locates its samples without copying them. The
 * result points into the caller's image, which must outlive it. Format fields come from fixed
 * offsets; later blocks are then stepped over by their stated sizes.
 */
#include "audio/wave_image.h"

#include <algorithm>

#include "audio/little_endian.h"

namespace zorave::audio {
namespace {

constexpr size_t kFormatBlock = 20;
constexpr size_t kPcmFormatSize = 16;
constexpr size_t kBlockHeader = 8;

}  // namespace

size_t stated_image_size(const uint8_t* image) {
  return static_cast<size_t>(read_u32(image + 4)) + 8;
}

bool find_image_samples(const uint8_t* image, size_t size, WaveSamples& found) {
  if (size < kFormatBlock + kPcmFormatSize) return false;
  if (!is_block_name(image, "RIFF", true) || !is_block_name(image + 12, "fmt ", true)) {
    return false;
  }
  const uint8_t* format = image + kFormatBlock;
  found.format.channels = read_u16(format + 2);
  found.format.samples_per_second = read_u32(format + 4);
  found.format.bits_per_sample = read_u16(format + 14);
  // The offset is 64 bits wide so that a stated size near 4 GB cannot wrap it back into the image.
  uint64_t at = kFormatBlock + static_cast<uint64_t>(read_u32(image + 16));
  while (at + kBlockHeader <= size) {
    const uint8_t* block = image + at;
    const uint32_t stated = read_u32(block + 4);
    if (is_block_name(block, "data", true)) {
      found.data = block + kBlockHeader;
      found.count = static_cast<size_t>(std::min<uint64_t>(stated, size - at - kBlockHeader));
      return true;
    }
    at += kBlockHeader + static_cast<uint64_t>(stated);
  }
  return false;
}

}  // namespace zorave::audio
