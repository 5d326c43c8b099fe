// Builds RIFF/WAVE files and in-memory images for the audio tests, with
// room for the malformed shapes the tests need.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zorave::testing {

inline std::string le32(uint32_t value) {
  std::string out;
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>(value >> (8 * k)));
  return out;
}

inline std::string le16(uint16_t value) {
  return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
}

inline std::string block(const std::string& name, const std::string& body) {
  return name + le32(static_cast<uint32_t>(body.size())) + body;
}

inline std::string format_body(uint32_t rate, uint16_t channels, uint16_t bits) {
  const uint16_t align = static_cast<uint16_t>(channels * (bits / 8));
  return le16(1) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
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
