// The length factor of a unit: 1, 0.6 or 0.7, shortened by 0.9 for every
// step by which a missing unit is approximated from smaller ones. Kept as an
// exact decimal fraction, so that the integer part of length times factor
// is the same on every machine.
#pragma once

#include <cstdint>

namespace zorave::synth {

class LengthFactor {
  __extension__ using Wide = unsigned __int128;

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
    const Wide product = static_cast<Wide>(length) * numerator_;
    return static_cast<int64_t>(product / denominator_);
  }

  constexpr bool operator==(const LengthFactor& other) const {
    return numerator_ * other.denominator_ == other.numerator_ * denominator_;
  }

 private:
  static constexpr uint64_t kLargestDenominator = 100000000000000ULL;  // 10^14

  constexpr LengthFactor(uint64_t numerator, uint64_t denominator)
      : numerator_(numerator), denominator_(denominator) {}

  uint64_t numerator_;
  uint64_t denominator_;
};

}  // namespace zorave::synth
