// SPDX-License-Identifier: GPL-3.0-or-later
// The date of a letter ("Date: 5 Mar 2009 9:7:3", local time without a
// zone) as an Internet message date with the local zone
// ("Thu, 05 Mar 2009 09:07:03 -0300").
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zorave::sender {

struct LetterDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// The date of a letter's Date value; nothing when it is not one (a field
// missing or out of range).
std::optional<LetterDate> read_letter_date(std::string_view value);

// The offset from UTC, in minutes east, that the local zone had at `date`
// (local time), as the system's zone rules say.
int local_zone_offset(const LetterDate& date);

// "Thu, 05 Mar 2009 09:07:03 -0300" for `date` at `offset_minutes` east of UTC.
std::string internet_date(const LetterDate& date, int offset_minutes);

}  // namespace zorave::sender
