// SPDX-License-Identifier: GPL-3.0-or-later
// Little-endian numbers in byte arrays, as RIFF files and the unit index
// store them.
#pragma once

#include <cstdint>

namespace zorave::riff {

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

// Appends the low `bytes` bytes of `value`, lowest first, to a byte string
// or vector.
template <typename Bytes>
void append_little_endian(Bytes& out, uint32_t value, int bytes) {
  using Byte = typename Bytes::value_type;
  for (int k = 0; k < bytes; ++k) out.push_back(static_cast<Byte>((value >> (8 * k)) & 0xFF));
}

}  // namespace zorave::riff
