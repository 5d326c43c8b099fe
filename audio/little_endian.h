// Reading and writing little-endian numbers in byte arrays, as RIFF files
// store them.
#pragma once

#include <cstdint>

namespace zorave::audio {

inline uint16_t read_u16(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

inline uint32_t read_u32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
         (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24);
}

inline void write_u16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

inline void write_u32(uint8_t* at, uint32_t value) {
  for (int k = 0; k < 4; ++k) at[k] = static_cast<uint8_t>(value >> (8 * k));
}

// True when the four bytes at `at` spell `name` (four characters); with
// `any_case`, letters match in either case.
inline bool is_block_name(const uint8_t* at, const char* name, bool any_case) {
  for (int k = 0; k < 4; ++k) {
    uint8_t a = at[k];
    uint8_t b = static_cast<uint8_t>(name[k]);
    if (any_case) {
      if (a >= 'a' && a <= 'z') a = static_cast<uint8_t>(a - 32);
      if (b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - 32);
    }
    if (a != b) return false;
  }
  return true;
}

}  // namespace zorave::audio
