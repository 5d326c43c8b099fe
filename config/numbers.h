// SPDX-License-Identifier: GPL-3.0-or-later
// The readers of numbers in settings values. All three share one scanner of
// digits; they differ in where a hexadecimal prefix may stand, in how much
// of the value must be the number, and in what a value too large becomes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zorave::config {

// A number read the lenient way; never fails. Leading blanks are skipped, then
// either an optional sign and decimal digits, or hexadecimal digits after "$",
// "x", "X", "0x" or "0X". Reading stops at the first character that does not
// fit, and the digits read so far make the value ("" and "abc" give 0). A value
// beyond the 32-bit signed range saturates to INT32_MIN or INT32_MAX; so does
// hexadecimal, which means "$FFFFFFFF" gives INT32_MAX, not -1.
int32_t lenient_number(std::string_view text);

// A number only when the whole value reads as one by the lenient rules
// (leading blanks, then a signed decimal or a hexadecimal number) and is
// not empty; the value then is the lenient one.
std::optional<int32_t> strict_number(std::string_view text);

// A number with blanks around it ignored: an optional sign, then decimal
// digits, or hexadecimal ones after "$", "0x" or "0X". `valid` is false
// when anything else is there (or no digit); the value is then that of the
// digits read before. The value is kept modulo 2^64, so only the low bits
// of a huge number count.
int64_t trimmed_number(std::string_view text, bool& valid);

}  // namespace zorave::config
