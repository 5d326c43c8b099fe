// SPDX-License-Identifier: GPL-3.0-or-later
// The event queue of the virtual platform. A wait runs virtual time forward
// to the next event on the clock; when nothing at all is due, it asks the
// idle source (the scripted keyboard) for input, as a user would type when
// the program waits with nothing playing.
#pragma once

#include <deque>

#include "platform/events.h"
#include "platform/virtual/virtual_clock.h"

namespace zorave::platform {

class IdleSource {
 public:
  virtual ~IdleSource() = default;
  // Posts what a user does next; false when nothing can ever come.
  virtual bool on_idle() = 0;
};

class VirtualEvents : public EventQueue {
 public:
  explicit VirtualEvents(VirtualClock& clock) : clock_(clock) {}

  void set_idle_source(IdleSource* source) { idle_ = source; }
  bool peek(Message& out) override;
  void wait() override;
  void post(const Message& message) override { messages_.push_back(message); }
  bool empty() const { return messages_.empty(); }

 private:
  VirtualClock& clock_;
  IdleSource* idle_ = nullptr;
  std::deque<Message> messages_;
};

}  // namespace zorave::platform
