// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/braille_events.h"

namespace zorave::platform {
namespace {

Message wake_up() {
  Message message;
  message.type = MessageType::WakeUp;
  return message;
}

}  // namespace

bool BrailleEvents::peek(Message& out) {
  if (!taken_.empty()) {
    out = taken_.front();
    taken_.pop_front();
    return true;
  }
  if (events_.peek(out)) return true;
  if (watcher_ != nullptr) watcher_->on_queue_empty();
  return false;
}

void BrailleEvents::wait() {
  if (!taken_.empty()) return;
  if (watcher_ != nullptr && watcher_->before_wait()) {
    taken_.push_back(wake_up());
    return;
  }
  if (!display_.needs_watching()) return events_.wait();
  watch_both();
}

void BrailleEvents::watch_both() {
  // The platform's queue cannot wait for the display too, so the two are
  // looked at in turn, a short slice each.
  while (taken_.empty()) {
    Message message;
    if (events_.peek(message)) {
      taken_.push_back(message);
    } else if (display_.wait_input(kWatchSliceMs) || (watcher_ != nullptr && watcher_->due())) {
      // Only ends the wait: the pump that follows hands the keys over.
      taken_.push_back(wake_up());
    }
  }
}

}  // namespace zorave::platform
