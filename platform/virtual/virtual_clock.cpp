// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/virtual/virtual_clock.h"

#include <cstdint>

namespace zorave::platform {

// Keeps a virtual time that moves only when it is slept, advanced or run to the next event. Events
// wait in a map ordered by time and then by sequence number, so its first entry is the next to
// run. The local time is the start date plus the elapsed milliseconds, turned into days and
// seconds since 1970-01-01 and back into a date.
VirtualClock::VirtualClock(DateTime start) : start_(start) {}

void VirtualClock::sleep(uint32_t milliseconds) {
  advance_to(now_ms_ + milliseconds);
}

DateTime VirtualClock::local_time() const {
  return add_milliseconds(start_, now_ms_);
}

VirtualClock::EventId VirtualClock::schedule_at(uint64_t time_ms, Event event) {
  // A time already past becomes now; otherwise running the event would set the clock back.
  if (time_ms < now_ms_) time_ms = now_ms_;
  const EventId id{time_ms, next_sequence_++};
  events_.emplace(id, std::move(event));
  return id;
}

bool VirtualClock::run_next_event() {
  if (events_.empty()) return false;
  auto first = events_.begin();
  now_ms_ = first->first.first;
  // Moved out and erased before the call, so the event may schedule, cancel or sleep without
  // meeting itself in the map.
  Event event = std::move(first->second);
  events_.erase(first);
  event();
  return true;
}

void VirtualClock::advance_to(uint64_t time_ms) {
  while (!events_.empty() && events_.begin()->first.first <= time_ms) run_next_event();
  // An event that slept may have taken the clock beyond time_ms already, and time must not go
  // back.
  if (time_ms > now_ms_) now_ms_ = time_ms;
}

namespace {

// Days from 1970-01-01 to the given day of the proleptic Gregorian
// calendar; months outside 1..12 and days outside the month carry over.
int64_t days_from_civil(int64_t year, int64_t month, int64_t day) {
  // Month 14 of 2023 becomes month 2 of 2024, and month 0 becomes month 12 of the year before.
  year += (month - 1 >= 0 ? (month - 1) / 12 : -((12 - month) / 12));
  month = ((month - 1) % 12 + 12) % 12 + 1;
  // Years are counted from March, which puts a leap day at the end of its year.
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t year_of_era = year - era * 400;
  const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

struct CivilDay {
  int64_t year;
  int month;
  int day;
};

CivilDay civil_from_days(int64_t days) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t day_of_era = days - era * 146097;
  const int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int64_t shifted_month = (5 * day_of_year + 2) / 153;
  const auto day = static_cast<int>(day_of_year - (153 * shifted_month + 2) / 5 + 1);
  const auto month = static_cast<int>(shifted_month < 10 ? shifted_month + 3 : shifted_month - 9);
  return {year_of_era + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

int64_t floor_div(int64_t value, int64_t divisor) {
  // Rounds down for a positive divisor: second -1 is in day -1, where plain division gives day 0.
  return value / divisor - (value % divisor < 0 ? 1 : 0);
}

}  // namespace

DateTime add_milliseconds(const DateTime& start, uint64_t milliseconds) {
  const uint64_t total_ms = static_cast<uint64_t>(start.millisecond) + milliseconds;
  // Calendar arithmetic without time zones: the virtual clock has no
  // daylight-saving jumps.
  constexpr int64_t kSecondsPerDay = 86400;
  const int64_t seconds = days_from_civil(start.year, start.month, start.day) * kSecondsPerDay +
                          int64_t{start.hour} * 3600 + int64_t{start.minute} * 60 + start.second +
                          static_cast<int64_t>(total_ms / 1000);
  const int64_t days = floor_div(seconds, kSecondsPerDay);
  const int64_t of_day = seconds - days * kSecondsPerDay;
  const CivilDay civil = civil_from_days(days);
  // 1970-01-01 was a Thursday.
  const auto day_of_week = static_cast<int>(((days % 7) + 11) % 7);
  return DateTime{static_cast<int>(civil.year),
                  civil.month,
                  civil.day,
                  day_of_week,
                  static_cast<int>(of_day / 3600),
                  static_cast<int>(of_day / 60 % 60),
                  static_cast<int>(of_day % 60),
                  static_cast<int>(total_ms % 1000)};
}

}  // namespace zorave::platform
