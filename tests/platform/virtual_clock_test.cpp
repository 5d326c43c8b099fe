// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual clock's calendar: the date and time a start plus a time in
// milliseconds is, across month, year, leap-day and century ends.
#include "platform/virtual/virtual_clock.h"

#include <gtest/gtest.h>

#include <array>

namespace zorave::platform {
namespace {

// Adds milliseconds to a start date with add_milliseconds and compares every listed field of the
// result, including the day of the week, which counts from 0 for Sunday.
TEST(VirtualCalendar, AddsAcrossTheEndsOfDaysMonthsAndYears) {
  struct Case {
    DateTime start;
    uint64_t milliseconds;
    DateTime expected;
  };
  constexpr uint64_t kDay = 86400000;
  // The year 2000 has a 29 February and 2100 has none. In the last row, 400 days from 19 December
  // 2026 are 12 to the year's end, 365 through 2027 and 23 into January 2028; 400 leaves 1 when
  // divided by 7, so Saturday (6) wraps to Sunday (0).
  const Case cases[] = {
      {{2024, 2, 28, 3, 23, 59, 59, 999}, 1, {2024, 2, 29, 4, 0, 0, 0, 0}},
      {{2023, 2, 28, 2, 12, 0, 0, 0}, kDay, {2023, 3, 1, 3, 12, 0, 0, 0}},
      {{1999, 12, 31, 5, 23, 0, 0, 500}, 3600500, {2000, 1, 1, 6, 0, 0, 1, 0}},
      {{2100, 2, 28, 0, 0, 0, 0, 0}, kDay, {2100, 3, 1, 1, 0, 0, 0, 0}},
      {{2000, 2, 28, 1, 0, 0, 0, 0}, kDay, {2000, 2, 29, 2, 0, 0, 0, 0}},
      {{1970, 1, 1, 4, 0, 0, 0, 0}, 0, {1970, 1, 1, 4, 0, 0, 0, 0}},
      {{1969, 12, 31, 3, 23, 59, 59, 0}, 1000, {1970, 1, 1, 4, 0, 0, 0, 0}},
      {{2026, 12, 19, 6, 10, 30, 0, 0}, 400 * kDay, {2028, 1, 23, 0, 10, 30, 0, 0}},
  };
  for (const Case& c : cases) {
    const DateTime got = add_milliseconds(c.start, c.milliseconds);
    // The arrays stand in parentheses because the macro would otherwise split its arguments at the
    // commas inside the braces.
    EXPECT_EQ(
        (std::array{got.year, got.month, got.day, got.day_of_week, got.hour, got.minute, got.second,
                    got.millisecond}),
        (std::array{c.expected.year, c.expected.month, c.expected.day, c.expected.day_of_week,
                    c.expected.hour, c.expected.minute, c.expected.second, c.expected.millisecond}))
        << c.start.year << "-" << c.start.month << "-" << c.start.day << " + " << c.milliseconds;
  }
}

}  // namespace
}  // namespace zorave::platform
