// SPDX-License-Identifier: GPL-3.0-or-later
// Time: sleeping, and the local date and time.
#pragma once

#include <cstdint>

namespace zorave::platform {

struct DateTime {
  int year = 0;
  int month = 0;        // 1..12
  int day = 0;          // 1..31
  int day_of_week = 0;  // 0 = Sunday .. 6 = Saturday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual void sleep(uint32_t milliseconds) = 0;
  // Milliseconds since an arbitrary start, never going back.
  virtual uint64_t elapsed_ms() const = 0;
  virtual DateTime local_time() const = 0;
};

}  // namespace zorave::platform
