// SPDX-License-Identifier: GPL-3.0-or-later
// The length factor of a unit: 1, 0.6 or 0.7, shortened by 0.9 for every
// step by which a missing unit is approximated from smaller ones. Kept as an
// exact decimal fraction, so that the integer part of length times factor
// is the same on every machine.
#pragma once

#include <cstdint>

namespace zorave::synth {

class LengthFactor {
 public:
  static constexpr LengthFactor whole() { return LengthFactor(1, 1); }
  static constexpr LengthFactor tenths(uint64_t count) { return LengthFactor(count, 10); }

  // This factor times 0.9.
  constexpr LengthFactor nine_tenths() const {
    // The approximation of a unit ends within its 12 characters, far before
    // the fraction could outgrow 64 bits; the guard only keeps it finite.
    if (denominator_ >= kLargestDenominator) return LengthFactor(numerator_ * 9 / 10, denominator_);
    return LengthFactor(numerator_ * 9, denominator_ * 10);
  }

  // The integer part of `length` times the factor; 0 for a negative length.
  constexpr int64_t scale(int64_t length) const {
    if (length <= 0) return 0;
    return static_cast<int64_t>(
        divide(multiply(static_cast<uint64_t>(length), numerator_), denominator_));
  }

  constexpr bool operator==(const LengthFactor& other) const {
    return numerator_ * other.denominator_ == other.numerator_ * denominator_;
  }

 private:
  // A product of two 64-bit numbers, exact in 128 bits.
  struct Wide {
    uint64_t high;
    uint64_t low;
  };

  static constexpr Wide multiply(uint64_t a, uint64_t b) {
    constexpr uint64_t kHalf = 0xFFFFFFFFu;
    const uint64_t low_low = (a & kHalf) * (b & kHalf);
    const uint64_t low_high = (a & kHalf) * (b >> 32);
    const uint64_t high_low = (a >> 32) * (b & kHalf);
    const uint64_t high_high = (a >> 32) * (b >> 32);
    const uint64_t middle = (low_low >> 32) + (low_high & kHalf) + (high_low & kHalf);
    return {high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32),
            (low_low & kHalf) | (middle << 32)};
  }

  // The integer part of `n` / `d`, when it fits in 64 bits (as the product
  // of a length and a factor of at most 1 does).
  static constexpr uint64_t divide(Wide n, uint64_t d) {
    if (n.high == 0) return n.low / d;
    uint64_t quotient = 0;
    uint64_t remainder = 0;
    for (int bit = 127; bit >= 0; --bit) {
      const uint64_t next = (bit >= 64 ? n.high >> (bit - 64) : n.low >> bit) & 1u;
      // A bit shifted out of the remainder makes it at least 2^64, above d.
      const bool carry = (remainder >> 63) != 0;
      remainder = (remainder << 1) | next;
      quotient <<= 1;
      if (carry || remainder >= d) {
        remainder -= d;
        quotient |= 1u;
      }
    }
    return quotient;
  }

  static constexpr uint64_t kLargestDenominator = 100000000000000ULL;  // 10^14

  constexpr LengthFactor(uint64_t numerator, uint64_t denominator)
      : numerator_(numerator), denominator_(denominator) {}

  uint64_t numerator_;
  uint64_t denominator_;
};

}  // namespace zorave::synth
