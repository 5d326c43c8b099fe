// SPDX-License-Identifier: GPL-3.0-or-later
// How every window answers invalidate(), begin_paint() and end_paint(): the
// areas marked for painting add up, and the first one marked after a paint
// posts the one Paint message the window owes; begin_paint() takes what is
// to be painted and makes the window valid again, and the drawing until
// end_paint() belongs to the paint.
#pragma once

#include "platform/events.h"
#include "platform/key_messages.h"
#include "platform/window.h"

namespace zorave::platform {

class WindowPaint {
 public:
  explicit WindowPaint(EventQueue& events) : events_(events) {}

  void invalidate(const Rect& area) {
    const bool was_valid = invalid_.empty();
    invalid_ = unite(invalid_, area);
    if (was_valid && !invalid_.empty()) events_.post(plain_message(MessageType::Paint));
  }
  // What is to be painted within `client` (empty when nothing is marked).
  Rect begin(const Rect& client) {
    painting_ = true;
    const Rect area = intersect(invalid_, client);
    invalid_ = {};
    return area;
  }
  void end() { painting_ = false; }
  bool painting() const { return painting_; }
  // The window is gone: nothing is owed, and no paint is under way.
  void reset() {
    invalid_ = {};
    painting_ = false;
  }

 private:
  EventQueue& events_;
  Rect invalid_;
  bool painting_ = false;
};

}  // namespace zorave::platform
