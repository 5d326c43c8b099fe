#include "platform/virtual/virtual_clock.h"

#include <ctime>

namespace zorave::platform {

VirtualClock::VirtualClock(DateTime start) : start_(start) {}

void VirtualClock::sleep(uint32_t milliseconds) {
  advance_to(now_ms_ + milliseconds);
}

DateTime VirtualClock::local_time() const {
  return add_milliseconds(start_, now_ms_);
}

VirtualClock::EventId VirtualClock::schedule_at(uint64_t time_ms, Event event) {
  if (time_ms < now_ms_) time_ms = now_ms_;
  const EventId id{time_ms, next_sequence_++};
  events_.emplace(id, std::move(event));
  return id;
}

bool VirtualClock::run_next_event() {
  if (events_.empty()) return false;
  auto first = events_.begin();
  now_ms_ = first->first.first;
  Event event = std::move(first->second);
  events_.erase(first);
  event();
  return true;
}

void VirtualClock::advance_to(uint64_t time_ms) {
  while (!events_.empty() && events_.begin()->first.first <= time_ms) run_next_event();
  if (time_ms > now_ms_) now_ms_ = time_ms;
}

DateTime add_milliseconds(const DateTime& start, uint64_t milliseconds) {
  const uint64_t total_ms = static_cast<uint64_t>(start.millisecond) + milliseconds;
  tm parts{};
  parts.tm_year = start.year - 1900;
  parts.tm_mon = start.month - 1;
  parts.tm_mday = start.day;
  parts.tm_hour = start.hour;
  parts.tm_min = start.minute;
  parts.tm_sec = start.second;
  // Calendar arithmetic without time zones: the virtual clock has no
  // daylight-saving jumps.
  const time_t moment = timegm(&parts) + static_cast<time_t>(total_ms / 1000);
  tm out{};
  gmtime_r(&moment, &out);
  return DateTime{
      out.tm_year + 1900, out.tm_mon + 1, out.tm_mday, out.tm_wday,
      out.tm_hour,        out.tm_min,     out.tm_sec,  static_cast<int>(total_ms % 1000)};
}

}  // namespace zorave::platform
