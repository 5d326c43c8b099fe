// SPDX-License-Identifier: GPL-3.0-or-later
// Period cutting: speech played in about half its time without raising its
// pitch, by dropping every other pitch period of a mono piece.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorave::audio {

// Turns n bytes of 16-bit samples into 8-bit samples in place (the high
// byte with its top bit inverted); returns the new count, n / 2.
size_t narrow_to_8_bit(uint8_t* bytes, size_t n);

// Cuts a mono piece of n bytes in place and returns its new length. 16-bit
// samples are narrowed to 8 bits first; pieces of fewer than 1000 bytes
// (after that) are left as they are. `samples_per_second` is the rate the
// piece is played at.
size_t cut_periods(uint8_t* bytes, size_t n, uint16_t bits_per_sample, uint32_t samples_per_second);

}  // namespace zorave::audio
