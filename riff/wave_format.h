// SPDX-License-Identifier: GPL-3.0-or-later
// The in-memory WAV: a 44-byte RIFF/WAVE PCM header followed by the
// samples. 8-bit samples are unsigned with silence at 128; 16-bit samples
// are signed and little-endian.
//
//    0 "RIFF"   4 sample bytes + 36   8 "WAVE"  12 "fmt "  16 16 (format size)
//   20 1 (PCM) 22 channels  24 samples per second  28 bytes per second
//   32 block alignment  34 bits per sample  36 "data"  40 sample bytes
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "riff/little_endian.h"

namespace zorave::riff {

inline constexpr size_t kHeaderSize = 44;
inline constexpr size_t kRiffHeaderSize = 12;
inline constexpr size_t kBlockHeaderSize = 8;
inline constexpr size_t kPcmFormatSize = 16;
// Where the format block's body starts in an in-memory WAV.
inline constexpr size_t kFormatOffset = kRiffHeaderSize + kBlockHeaderSize;

struct PcmFormat {
  uint32_t samples_per_second = 0;
  uint16_t bits_per_sample = 0;
  uint16_t channels = 0;
  bool operator==(const PcmFormat&) const = default;

  uint32_t block_align() const { return channels * (bits_per_sample / 8u); }
  uint64_t bytes_per_second() const {
    return static_cast<uint64_t>(samples_per_second) * block_align();
  }
  // The byte value of silence: 128 for unsigned 8-bit samples, else 0.
  uint8_t silence() const { return bits_per_sample == 8 ? 128 : 0; }
};

// Writes the 44-byte header of `sample_bytes` samples of `format`.
inline void write_header(std::span<uint8_t, kHeaderSize> header, uint32_t sample_bytes,
                         const PcmFormat& format) {
  constexpr std::string_view kNames = "RIFF    WAVEfmt ";
  for (size_t k = 0; k < kNames.size(); ++k) header[k] = static_cast<uint8_t>(kNames[k]);
  uint8_t* at = header.data();
  write_u32(at + 4, sample_bytes + 36);
  write_u32(at + 16, kPcmFormatSize);
  write_u16(at + 20, 1);  // PCM
  write_u16(at + 22, format.channels);
  write_u32(at + 24, format.samples_per_second);
  write_u32(at + 28, static_cast<uint32_t>(format.bytes_per_second()));
  write_u16(at + 32, static_cast<uint16_t>(format.block_align()));
  write_u16(at + 34, format.bits_per_sample);
  for (size_t k = 0; k < 4; ++k) header[36 + k] = static_cast<uint8_t>("data"[k]);
  write_u32(at + 40, sample_bytes);
}

// A whole in-memory WAV (or WAV file) of the given samples.
inline std::vector<uint8_t> wave_image(std::span<const uint8_t> samples, const PcmFormat& format) {
  std::vector<uint8_t> image(kHeaderSize + samples.size());
  write_header(std::span<uint8_t, kHeaderSize>(image.data(), kHeaderSize),
               static_cast<uint32_t>(samples.size()), format);
  std::copy(samples.begin(), samples.end(), image.begin() + kHeaderSize);
  return image;
}

enum class NameCase { kExact, kAny };

// True when the four bytes at `at` spell the four characters of `name`;
// with NameCase::kAny, ASCII letters match in either case.
inline bool is_block_name(const uint8_t* at, std::string_view name, NameCase name_case) {
  const auto upper = [](uint8_t c) {
    return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c;
  };
  for (size_t k = 0; k < 4; ++k) {
    uint8_t a = at[k];
    uint8_t b = static_cast<uint8_t>(name[k]);
    if (name_case == NameCase::kAny) {
      a = upper(a);
      b = upper(b);
    }
    if (a != b) return false;
  }
  return true;
}

// The fields of a PCM format block's first 16 bytes.
inline PcmFormat read_format(std::span<const uint8_t, kPcmFormatSize> block) {
  return PcmFormat{.samples_per_second = read_u32(block.data() + 4),
                   .bits_per_sample = read_u16(block.data() + 14),
                   .channels = read_u16(block.data() + 2)};
}

// One sample at `at` as a signed 16-bit value (8-bit samples are moved to
// the middle and scaled up).
inline int16_t sample_value(const uint8_t* at, uint16_t bits_per_sample) {
  if (bits_per_sample == 8) return static_cast<int16_t>((static_cast<int>(at[0]) - 128) * 256);
  return static_cast<int16_t>(read_u16(at));
}

}  // namespace zorave::riff
