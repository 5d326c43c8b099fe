// SPDX-License-Identifier: GPL-3.0-or-later
// The event queue of a Windows platform without a window of its own:
// messages posted from any thread (a sound device's callback), waited for
// on an event object.
#pragma once

#include <deque>
#include <mutex>

#include "platform/events.h"

namespace zorave::platform {

class Win32EventQueue : public EventQueue {
 public:
  Win32EventQueue();
  ~Win32EventQueue() override;
  Win32EventQueue(const Win32EventQueue&) = delete;
  Win32EventQueue& operator=(const Win32EventQueue&) = delete;

  bool peek(Message& out) override;
  void wait() override;
  void post(const Message& message) override;

 private:
  std::mutex mutex_;
  std::deque<Message> messages_;
  void* posted_;  // an auto-reset event, set by every post
};

}  // namespace zorave::platform
