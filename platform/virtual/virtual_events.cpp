// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/virtual/virtual_events.h"

#include <cstdio>
#include <cstdlib>

namespace zorave::platform {

bool VirtualEvents::peek(Message& out) {
  if (messages_.empty()) return false;
  out = messages_.front();
  messages_.pop_front();
  return true;
}

void VirtualEvents::wait() {
  while (messages_.empty()) {
    if (clock_.run_next_event()) continue;
    if (idle_ != nullptr && idle_->on_idle()) continue;
    // Nothing is due and no input can come: a real program would hang here.
    std::fputs("virtual platform: the program waits for input that can never come\n", stderr);
    std::abort();
  }
}

}  // namespace zorave::platform
