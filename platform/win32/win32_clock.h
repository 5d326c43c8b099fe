// SPDX-License-Identifier: GPL-3.0-or-later
// Real time on Windows: Sleep, the system's millisecond tick count, and
// the local date and time of GetLocalTime.
#pragma once

#include "platform/clock.h"

namespace zorave::platform {

class Win32Clock : public Clock {
 public:
  Win32Clock();
  void sleep(uint32_t milliseconds) override;
  uint64_t elapsed_ms() const override;
  DateTime local_time() const override;

 private:
  uint64_t start_ms_;
};

}  // namespace zorave::platform
