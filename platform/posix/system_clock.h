// SPDX-License-Identifier: GPL-3.0-or-later
// Real time: sleeping and the local date and time of the machine.
#pragma once

#include "platform/clock.h"

namespace zorave::platform {

class SystemClock : public Clock {
 public:
  SystemClock();
  void sleep(uint32_t milliseconds) override;
  uint64_t elapsed_ms() const override;
  DateTime local_time() const override;

 private:
  uint64_t start_ms_;
};

}  // namespace zorave::platform
