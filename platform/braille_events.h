// SPDX-License-Identifier: GPL-3.0-or-later
// The event queue of a program with a braille display: the platform's own
// queue, whose waits also watch the display. Whoever follows the display
// (the console's braille view) hears each time the queue has been emptied
// and each time the program is about to wait, so that it takes the
// display's keys in the program's own course and shows what changed before
// the program sits still.
#pragma once

#include <deque>

#include "platform/braille.h"
#include "platform/events.h"

namespace zorave::platform {

class BrailleWatcher {
 public:
  virtual ~BrailleWatcher() = default;
  // The queue has no message left: take the display's keys, show changes.
  virtual void on_queue_empty() = 0;
  // The program is about to wait for the next message; true when that
  // gave it something to do (keys were queued), so that it need not wait.
  virtual bool before_wait() = 0;
  // A wait of a display that runs beside the program may end when this
  // is due (a new attempt to connect); true when something is to be done.
  virtual bool due() = 0;
};

class BrailleEvents final : public EventQueue {
 public:
  // How long one look at the display lasts while the program waits for a
  // display of its own time: short enough that the platform's own
  // messages are taken at once.
  static constexpr int kWatchSliceMs = 10;

  BrailleEvents(EventQueue& events, BrailleDisplay& display) : events_(events), display_(display) {}

  void set_watcher(BrailleWatcher* watcher) { watcher_ = watcher; }
  bool peek(Message& out) override;
  void wait() override;
  void post(const Message& message) override { events_.post(message); }

 private:
  // Waits for the platform's messages and the display's keys together.
  void watch_both();

  EventQueue& events_;
  BrailleDisplay& display_;
  BrailleWatcher* watcher_ = nullptr;
  // Messages taken from the platform's queue while watching, in order.
  std::deque<Message> taken_;
};

}  // namespace zorave::platform
