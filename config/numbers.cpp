// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/numbers.h"

#include <algorithm>
#include <limits>

namespace zorave::config {
namespace {

// Turns settings text into numbers in two steps: a layout function splits off sign and base, then
// one digit scanner computes the value. The scanner keeps a saturated and a wrapped result side by
// side, and each public reader picks the one it needs. The constant is 2^31, one more than
// INT32_MAX, so that a negated magnitude can still reach INT32_MIN.
constexpr int64_t kSaturatedMagnitude = int64_t{std::numeric_limits<int32_t>::max()} + 1;

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view without_leading_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view without_blanks_around(std::string_view text) {
  text = without_leading_blanks(text);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

int digit_value(char c, int base) {
  // Starting from `base` makes an unknown character fail the range test below, as does "a" (10) in
  // a decimal number.
  int value = base;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

// A number split into its sign, its base and the text from its first digit.
struct NumberText {
  bool negative = false;
  int base = 10;
  // A view into the caller's text, valid only as long as that text is.
  std::string_view digits;
};

// The lenient layout: a hexadecimal prefix ("$", "x", "X", "0x", "0X"), or
// a sign followed by decimal digits.
NumberText lenient_layout(std::string_view text) {
  // Tested before the decimal case, which would read "0x1F" as 0 and stop at the "x". No sign may
  // precede a prefix here: "-$10" has no decimal digit after its sign, so it reads as 0.
  if (text.starts_with("0x") || text.starts_with("0X")) return {false, 16, text.substr(2)};
  if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) {
    return {false, 16, text.substr(1)};
  }
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  return {negative, 10, text};
}

// The signed layout: a sign, then "$", "0x" or "0X" for hexadecimal digits.
NumberText signed_layout(std::string_view text) {
  NumberText number;
  if (text.starts_with('-') || text.starts_with('+')) {
    // The sign comes off before the prefix is looked for, so "-$10" gives -16. A bare "x" is no
    // prefix in this layout.
    number.negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.starts_with('$')) {
    number.base = 16;
    text.remove_prefix(1);
  } else if (text.starts_with("0x") || text.starts_with("0X")) {
    number.base = 16;
    text.remove_prefix(2);
  }
  number.digits = text;
  return number;
}

// The leading digits of a number: how many, their value modulo 2^64, and
// their magnitude held at 2^31 once it gets there.
struct DigitRun {
  size_t count = 0;
  uint64_t wrapped = 0;
  int64_t saturated = 0;

  // True when the digits reach the end of the text; the count test rejects an empty one, such as a
  // lone "-" or "$".
  bool whole(const NumberText& number) const { return count > 0 && count == number.digits.size(); }
};

DigitRun leading_digits(const NumberText& number) {
  DigitRun run;
  const auto base = static_cast<uint64_t>(number.base);
  for (; run.count < number.digits.size(); ++run.count) {
    const int digit = digit_value(number.digits[run.count], number.base);
    if (digit < 0) break;
    // Unsigned arithmetic wraps modulo 2^64 without undefined behaviour.
    run.wrapped = run.wrapped * base + static_cast<uint64_t>(digit);
    // Once at the limit the magnitude stays there, while the loop goes on counting digits for
    // whole(). Below the limit, the product with 16 at most fits easily in 64 bits.
    if (run.saturated < kSaturatedMagnitude) {
      run.saturated = std::min(run.saturated * number.base + digit, kSaturatedMagnitude);
    }
  }
  return run;
}

int32_t saturated_value(const NumberText& number, const DigitRun& run) {
  const int64_t value = number.negative ? -run.saturated : run.saturated;
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  // Only the positive side needs a clamp: "2147483648" becomes 2147483647, while "-2147483648" is
  // exact.
  return static_cast<int32_t>(value > kMax ? kMax : value);
}

}  // namespace

int32_t lenient_number(std::string_view text) {
  const NumberText number = lenient_layout(without_leading_blanks(text));
  return saturated_value(number, leading_digits(number));
}

std::optional<int32_t> strict_number(std::string_view text) {
  const NumberText number = lenient_layout(without_leading_blanks(text));
  const DigitRun run = leading_digits(number);
  // Trailing blanks are not removed, so "12 " has two digits in three characters and is refused.
  if (!run.whole(number)) return std::nullopt;
  return saturated_value(number, run);
}

int64_t trimmed_number(std::string_view text, bool& valid) {
  const NumberText number = signed_layout(without_blanks_around(text));
  const DigitRun run = leading_digits(number);
  valid = run.whole(number);
  // Two's complement negation in unsigned arithmetic: for "-1", ~1 + 1 is 2^64 - 1, which converts
  // to -1.
  const uint64_t value = number.negative ? ~run.wrapped + 1 : run.wrapped;
  return static_cast<int64_t>(value);
}

}  // namespace zorave::config
