// SPDX-License-Identifier: GPL-3.0-or-later
// The event queue of a Windows platform: the thread's window messages,
// dispatched to their windows as they are taken (a window turns the ones it
// handles into the console's messages, posting them here), and messages
// posted from any thread (a sound device's callback, a speech engine's
// worker), waited for together with the window messages. A WM_QUIT taken
// from the thread's queue comes as a Quit message.
#pragma once

#include <deque>
#include <mutex>

#include "platform/events.h"

namespace zorave::platform {

class Win32ConsoleHandle;

class Win32EventQueue : public EventQueue {
 public:
  Win32EventQueue();
  ~Win32EventQueue() override;
  Win32EventQueue(const Win32EventQueue&) = delete;
  Win32EventQueue& operator=(const Win32EventQueue&) = delete;

  bool peek(Message& out) override;
  void wait() override;
  void post(const Message& message) override;

  // The console window of a platform that has one, for the services that
  // have the system notify it (nullptr on a platform without a window).
  Win32ConsoleHandle* console_handle() const { return console_; }
  void set_console_handle(Win32ConsoleHandle* console) { console_ = console; }

 private:
  bool take(Message& out);
  // Dispatches the thread's window messages until one of them gave a
  // message of ours or none is left.
  void dispatch_window_messages();

  std::mutex mutex_;
  std::deque<Message> messages_;
  void* posted_;  // an auto-reset event, set by every post
  Win32ConsoleHandle* console_ = nullptr;
};

// The console window of the platform whose event queue is `events` (the
// one an audio driver is made with), or nullptr when it has none.
inline Win32ConsoleHandle* console_handle_of(EventQueue& events) {
  auto* queue = dynamic_cast<Win32EventQueue*>(&events);
  return queue != nullptr ? queue->console_handle() : nullptr;
}

}  // namespace zorave::platform
