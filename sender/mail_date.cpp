// SPDX-License-Identifier: GPL-3.0-or-later
#include "sender/mail_date.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <vector>

namespace zorave::sender {
namespace {

constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<std::string_view, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

bool number_of(std::string_view text, int& number) {
  if (text.empty() || text.size() > 4) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size();
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

bool leap_year(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int days_in_month(int year, int month) {
  constexpr std::array<int, 12> kDaysIn = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap_year(year) ? 29 : kDaysIn[month - 1];
}

// 0 = Sunday, by Sakamoto's method.
int day_of_week(int year, int month, int day) {
  constexpr std::array<int, 12> kShift = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) --year;
  return (year + year / 4 - year / 100 + year / 400 + kShift[month - 1] + day) % 7;
}

}  // namespace

std::optional<LetterDate> read_letter_date(std::string_view value) {
  const std::vector<std::string_view> parts = split(value, ' ');
  if (parts.size() != 4) return std::nullopt;
  const std::vector<std::string_view> time = split(parts[3], ':');
  if (time.size() != 3) return std::nullopt;
  LetterDate date;
  for (size_t k = 0; k < kMonths.size(); ++k) {
    if (parts[1] == kMonths[k]) date.month = static_cast<int>(k) + 1;
  }
  if (date.month == 0 || !number_of(parts[0], date.day) || !number_of(parts[2], date.year) ||
      !number_of(time[0], date.hour) || !number_of(time[1], date.minute) ||
      !number_of(time[2], date.second))
    return std::nullopt;
  if (date.year < 1900 || date.day < 1 || date.day > days_in_month(date.year, date.month) ||
      date.hour > 23 || date.minute > 59 || date.second > 60)
    return std::nullopt;
  return date;
}

int local_zone_offset(const LetterDate& date) {
  std::tm local{};
  local.tm_year = date.year - 1900;
  local.tm_mon = date.month - 1;
  local.tm_mday = date.day;
  local.tm_hour = date.hour;
  local.tm_min = date.minute;
  local.tm_sec = date.second;
  local.tm_isdst = -1;
  const std::time_t when = std::mktime(&local);
  std::tm resolved{};
  if (when == static_cast<std::time_t>(-1) || localtime_r(&when, &resolved) == nullptr) return 0;
  return static_cast<int>(resolved.tm_gmtoff / 60);
}

std::string internet_date(const LetterDate& date, int offset_minutes) {
  const int offset = offset_minutes < 0 ? -offset_minutes : offset_minutes;
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02d%02d",
                kDays[day_of_week(date.year, date.month, date.day)].data(), date.day,
                kMonths[date.month - 1].data(), date.year, date.hour, date.minute, date.second,
                offset_minutes < 0 ? '-' : '+', offset / 60 % 100, offset % 60);
  return text;
}

}  // namespace zorave::sender
