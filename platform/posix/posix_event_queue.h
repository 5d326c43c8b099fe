// SPDX-License-Identifier: GPL-3.0-or-later
// The event queue of the real platforms: messages posted from any thread,
// and file descriptors (a terminal, a display connection) whose input is
// turned into messages when they become readable.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/events.h"

namespace zorave::platform {

class PosixEventQueue : public EventQueue {
 public:
  // Called when `fd` is readable; it reads and posts what it found, and
  // answers false when the input has ended and must not be watched again.
  using InputHandler = std::function<bool()>;

  PosixEventQueue();
  ~PosixEventQueue() override;
  PosixEventQueue(const PosixEventQueue&) = delete;
  PosixEventQueue& operator=(const PosixEventQueue&) = delete;

  void add_input(int fd, InputHandler handler);
  bool peek(Message& out) override;
  void wait() override;
  void post(const Message& message) override;

 private:
  bool has_messages();
  // Waits up to `timeout_ms` (-1: without end) for input and handles it.
  void poll_inputs(int timeout_ms);

  struct Input {
    int fd;
    InputHandler handler;
  };
  std::mutex mutex_;
  std::deque<Message> messages_;
  std::vector<Input> inputs_;
  int wake_read_ = -1;
  int wake_write_ = -1;
};

}  // namespace zorave::platform
