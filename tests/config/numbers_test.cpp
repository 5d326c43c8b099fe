// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace zorave::config {
namespace {

// Tests three ways of reading a number from settings text, which differ in what they do with text
// that is not wholly a number. The lenient reader takes what it can and otherwise gives 0, the
// strict one gives no value, and the trimmed one returns what it read together with a validity
// flag. The first two hold out-of-range values at the 32-bit limits, while the third works in 64
// bits and wraps.
TEST(LenientNumber, NeverFails) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  // Leading blanks are skipped, then digits are read up to the first character that does not fit,
  // so "0x1G" gives 1. A sign combines only with decimal digits: "-$1F" stops at the "$" and gives
  // 0. "$80000000" is held at the maximum and does not turn negative.
  const struct {
    const char* text;
    int32_t expected;
  } cases[] = {
      {"", 0},
      {"3 ", 3},
      {"12a", 12},
      {"abc", 0},
      {"$1F", 31},
      {"-7", -7},
      {"+7", 7},
      {"  \t42", 42},
      {"007", 7},
      {"0", 0},
      {"-", 0},
      {"- 5", 0},
      {"--5", 0},
      {"x1f", 31},
      {"X1F", 31},
      {"0x10", 16},
      {"0XfF", 255},
      {"0x", 0},
      {"$", 0},
      {"$G", 0},
      {"0x1G", 1},
      {"-$1F", 0},
      {"1 2", 1},
      {"2147483647", kMax},
      {"2147483648", kMax},
      {"99999999999999999999999", kMax},
      {"-2147483648", kMin},
      {"-2147483649", kMin},
      {"-99999999999999999999999", kMin},
      {"$7FFFFFFF", kMax},
      {"$80000000", kMax},
      {"$FFFFFFFFFFFFFFFFFFFF", kMax},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lenient_number(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(StrictNumber, TheWholeValueMustBeANumber) {
  EXPECT_EQ(strict_number("12"), 12);
  EXPECT_EQ(strict_number("  -3"), -3);
  EXPECT_EQ(strict_number("+4"), 4);
  EXPECT_EQ(strict_number("$ff"), 255);
  EXPECT_EQ(strict_number("0X1f"), 31);
  EXPECT_EQ(strict_number("x10"), 16);
  // Too large a number is still a number: it is held at the maximum, not refused.
  EXPECT_EQ(strict_number("9999999999"), std::numeric_limits<int32_t>::max());
  // Blanks are accepted before the number but not after it, so "3 " is refused.
  for (const char* bad : {"", " ", "3 ", "12a", "-", "+", "$", "0x", "a", "1.5", "$-1"}) {
    EXPECT_FALSE(strict_number(bad)) << bad;
  }
}

TEST(TrimmedNumber, BlanksAroundASignedNumber) {
  // Here blanks may stand on both sides, and a sign may precede a hexadecimal prefix. An invalid
  // text still returns the digits read before the fault: "1 2" gives 1 with the flag false.
  const struct {
    const char* text;
    int64_t expected;
    bool valid;
  } cases[] = {
      {" 12\t", 12, true},
      {"-$10", -16, true},
      {"+0x1F", 31, true},
      {"0X1f", 31, true},
      {"12a", 12, false},
      {"1 2", 1, false},
      {"", 0, false},
      {"-", 0, false},
      {"$", 0, false},
      {"x10", 0, false},  // a bare "x" is no prefix here
      // Kept modulo 2^64: only the low bits of a huge number count.
      {"$1FFFFFFFFFFFFFFFF", -1, true},
      {"-9223372036854775808", std::numeric_limits<int64_t>::min(), true},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected flag, so a call that never sets it fails the check.
    bool valid = !c.valid;
    EXPECT_EQ(trimmed_number(c.text, valid), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(valid, c.valid) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace zorave::config
