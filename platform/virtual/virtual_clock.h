// SPDX-License-Identifier: GPL-3.0-or-later
// Virtual time as a discrete-event queue: nothing waits for real time.
// Sleeping advances the clock and runs every event that falls due on the
// way, in time order (events of the same time in the order they were set).
// An event that is no longer wanted is cancelled, so that it neither runs
// nor moves time forward to when it would have fallen due.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "platform/clock.h"

namespace zorave::platform {

class VirtualClock : public Clock {
 public:
  using Event = std::function<void()>;
  // Names one scheduled event: its time and its place among events of that time.
  using EventId = std::pair<uint64_t, uint64_t>;

  explicit VirtualClock(DateTime start);

  void sleep(uint32_t milliseconds) override;
  uint64_t elapsed_ms() const override { return now_ms_; }
  DateTime local_time() const override;

  EventId schedule_at(uint64_t time_ms, Event event);
  EventId schedule_after(uint64_t delay_ms, Event event) {
    return schedule_at(now_ms_ + delay_ms, std::move(event));
  }
  // Takes an event off the clock; nothing happens when it has run already.
  void cancel(const EventId& id) { events_.erase(id); }
  bool has_events() const { return !events_.empty(); }
  // Moves time to the earliest event and runs it; false when none is set.
  bool run_next_event();
  // Moves time forward to `time_ms`, running the events due up to then.
  void advance_to(uint64_t time_ms);

 private:
  DateTime start_;
  uint64_t now_ms_ = 0;
  uint64_t next_sequence_ = 0;
  std::map<EventId, Event> events_;
};

// The local date and time `milliseconds` after `start`.
DateTime add_milliseconds(const DateTime& start, uint64_t milliseconds);

}  // namespace zorave::platform
