// SPDX-License-Identifier: GPL-3.0-or-later
#include "riff/wave_reading.h"

#include <algorithm>

namespace zorave::riff {
namespace {

// Reads a WAV's headers from a source that only moves forward, so each byte is read once or
// skipped. read_wave_headers() checks the opening names, leaves the format block to
// read_format_block() and then passes over blocks until the data block. A short read or a refused
// skip makes the whole attempt fail.
bool read_exactly(ByteSource& source, uint8_t* into, size_t n) {
  return source.read(into, n) == n;
}

// Reads a whole format block of `size` bytes, keeping what fits in the
// scratch area and skipping the rest.
bool read_format_block(ByteSource& source, uint32_t size, std::span<uint8_t> scratch,
                       const HeaderRules& rules, PcmFormat& format) {
  if (size < kPcmFormatSize && rules.pcm_format_required) return false;
  // An 18-byte block with 16 bytes of scratch keeps 16 and skips 2, so that the next read begins
  // at a block header.
  const size_t kept = std::min<size_t>(size, scratch.size());
  if (!read_exactly(source, scratch.data(), kept)) return false;
  if (size > kept && !source.skip(static_cast<uint32_t>(size - kept))) return false;
  format = kept >= kPcmFormatSize ? read_format(scratch.first<kPcmFormatSize>()) : PcmFormat{};
  return true;
}

}  // namespace

bool read_wave_headers(ByteSource& source, std::span<uint8_t> scratch, const HeaderRules& rules,
                       WaveHeaders& headers) {
  uint8_t header[kRiffHeaderSize];
  if (!read_exactly(source, header, kRiffHeaderSize) ||
      !is_block_name(header, "RIFF", NameCase::kAny)) {
    return false;
  }
  uint8_t block[kBlockHeaderSize];
  if (!read_exactly(source, block, kBlockHeaderSize) ||
      !is_block_name(block, "fmt ", rules.block_names)) {
    return false;
  }
  // The format is stored before the data block is found, so it may be filled in even when the
  // result is false.
  if (!read_format_block(source, read_u32(block + 4), scratch, rules, headers.format)) {
    return false;
  }
  for (;;) {
    if (!read_exactly(source, block, kBlockHeaderSize)) return false;
    const uint32_t size = read_u32(block + 4);
    if (is_block_name(block, "data", rules.block_names)) {
      headers.data_size = size;
      return true;
    }
    if (!source.skip(size)) return false;
  }
}

}  // namespace zorave::riff
