// SPDX-License-Identifier: GPL-3.0-or-later
#include "mbrolalib/sample_types.h"

namespace zorave::mbrola {
namespace {

// The segment of a magnitude: the position of its highest bit above bit 7.
int segment_of(int magnitude) {
  int segment = 0;
  for (int v = magnitude >> 8; v > 0 && segment < 7; v >>= 1) ++segment;
  return segment;
}

}  // namespace

uint8_t to_linear8(short sample) {
  // -32768 becomes 0, silence 128 and 32767 becomes 255.
  return static_cast<uint8_t>((sample >> 8) + 128);
}

uint8_t to_mu_law(short sample) {
  constexpr int kBias = 0x84;
  int value = sample;
  const int sign = value < 0 ? 0x80 : 0;
  if (value < 0) value = -value;
  // The limit plus the bias is 32767, the largest value that segment 7 can hold.
  if (value > 32635) value = 32635;
  value += kBias;
  // The bias puts even silence at bit 7: sample 0 gives 132, segment 0, mantissa 0, and inverted
  // 0xFF.
  const int segment = segment_of(value);
  const int mantissa = (value >> (segment + 3)) & 0x0F;
  return static_cast<uint8_t>(~(sign | (segment << 4) | mantissa));
}

uint8_t to_a_law(short sample) {
  int value = sample;
  const int sign = value >= 0 ? 0x80 : 0;
  // Maps -1 to 0 and -32768 to 32767, so both signs share one range.
  if (value < 0) value = -value - 1;
  if (value > 32767) value = 32767;
  int encoded = 0;
  if (value < 256) {
    encoded = value >> 4;
  } else {
    const int segment = segment_of(value);
    encoded = (segment << 4) | ((value >> (segment + 3)) & 0x0F);
  }
  // A-law inverts every other bit; sample 0 becomes 0xD5.
  return static_cast<uint8_t>((sign | encoded) ^ 0x55);
}

}  // namespace zorave::mbrola
