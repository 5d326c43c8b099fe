#include "audio/wave_file.h"

#include <algorithm>

#include "audio/little_endian.h"
#include "audio/wave_player.h"

namespace zorave::audio {
namespace {

constexpr size_t kRiffHeader = 12;
constexpr size_t kBlockHeader = 8;
constexpr size_t kPcmFormatBlock = 16;

bool read_exactly(ByteSource& source, uint8_t* into, size_t n) {
  return source.read(into, n) == n;
}

// Reads a whole format block of `size` bytes, keeping what fits in the
// scratch area and skipping the rest.
bool read_format_block(ByteSource& source, uint32_t size, uint8_t* scratch, size_t scratch_size,
                       platform::WaveFormat& format) {
  if (size < kPcmFormatBlock) return false;
  const size_t kept = std::min<size_t>(size, scratch_size);
  if (!read_exactly(source, scratch, kept)) return false;
  if (size > kept && !source.skip(static_cast<uint32_t>(size - kept))) return false;
  format.channels = read_u16(scratch + 2);
  format.samples_per_second = read_u32(scratch + 4);
  format.bits_per_sample = read_u16(scratch + 14);
  return true;
}

}  // namespace

bool read_wave_headers(ByteSource& source, uint8_t* scratch, size_t scratch_size,
                       WaveFileHeaders& headers) {
  uint8_t header[kRiffHeader];
  if (!read_exactly(source, header, kRiffHeader) || !is_block_name(header, "RIFF", true)) {
    return false;
  }
  uint8_t block[kBlockHeader];
  if (!read_exactly(source, block, kBlockHeader) || !is_block_name(block, "fmt ", false)) {
    return false;
  }
  if (!read_format_block(source, read_u32(block + 4), scratch, scratch_size, headers.format)) {
    return false;
  }
  for (;;) {
    if (!read_exactly(source, block, kBlockHeader)) return false;
    const uint32_t size = read_u32(block + 4);
    if (is_block_name(block, "data", false)) {
      headers.data_size = size;
      return true;
    }
    if (!source.skip(size)) return false;
  }
}

size_t next_file_piece(uint64_t remaining) {
  if (remaining >= 65535 && remaining <= 65789) return 65278;
  return static_cast<size_t>(std::min<uint64_t>(remaining, kSoundBufferSize));
}

}  // namespace zorave::audio
