// SPDX-License-Identifier: GPL-3.0-or-later
// Builds RIFF/WAVE files and in-memory images for the audio tests, with
// room for the malformed shapes the tests need.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "riff/wave_format.h"

namespace zorave::testing {

inline std::string le32(uint32_t value) {
  std::string out;
  riff::append_little_endian(out, value, 4);
  return out;
}

inline std::string le16(uint16_t value) {
  std::string out;
  riff::append_little_endian(out, value, 2);
  return out;
}

inline std::string block(const std::string& name, const std::string& body) {
  return name + le32(static_cast<uint32_t>(body.size())) + body;
}

// The 16 bytes of a PCM format block.
inline std::string format_body(uint32_t rate, uint16_t channels, uint16_t bits) {
  std::array<uint8_t, riff::kHeaderSize> header;
  riff::write_header(header, 0,
                     {.samples_per_second = rate, .bits_per_sample = bits, .channels = channels});
  return std::string(header.begin() + riff::kFormatOffset,
                     header.begin() + riff::kFormatOffset + riff::kPcmFormatSize);
}

// A whole file: RIFF header, format block, `between` (other blocks), data.
inline std::string wav_file(uint32_t rate, uint16_t channels, uint16_t bits,
                            const std::string& samples, const std::string& between = "") {
  const std::string body =
      "WAVE" + block("fmt ", format_body(rate, channels, bits)) + between + block("data", samples);
  return "RIFF" + le32(static_cast<uint32_t>(body.size())) + body;
}

inline std::vector<uint8_t> bytes_of(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// n bytes of a pattern that never hits the 8-bit midpoint.
inline std::string pattern(size_t n, int seed = 0) {
  std::string out(n, '\0');
  for (size_t k = 0; k < n; ++k) {
    int value = static_cast<int>((k * 7 + static_cast<size_t>(seed)) % 251) + 1;
    if (value == 128) value = 129;
    out[k] = static_cast<char>(value);
  }
  return out;
}

}  // namespace zorave::testing
