// SPDX-License-Identifier: GPL-3.0-or-later
// Types a key script into the virtual event queue. A key without a delay is
// delivered when the program waits with nothing due; a key with a delay N
// is delivered N virtual milliseconds after the key before it, busy or not.
// When the script is used up, the window is asked to close; if the program
// still waits after that, a quit message follows.
//
// A key message goes out as the desktop's keyboards give it: a second
// combination of a key the desktop keeps arrives as that key (see
// platform/second_keys.h), so a script types what a user types.
#pragma once

#include <functional>
#include <vector>

#include "platform/second_keys.h"
#include "platform/virtual/key_script.h"
#include "platform/virtual/virtual_events.h"

namespace zorave::platform {

class ScriptedKeyboard : public IdleSource {
 public:
  ScriptedKeyboard(VirtualClock& clock, EventQueue& events, std::vector<ScriptedKey> keys);
  bool on_idle() override;
  // Called with every message the keyboard delivers, as it posts it.
  void set_observer(std::function<void(const Message&)> observer) {
    observer_ = std::move(observer);
  }
  bool finished() const { return next_ >= keys_.size(); }
  // The second combinations in place of the default ones.
  void set_second_keys(SecondKeys keys) { second_keys_ = std::move(keys); }

 private:
  void deliver_next();
  void schedule_if_delayed();
  Message as_delivered(const Message& typed) const;

  VirtualClock& clock_;
  EventQueue& events_;
  std::vector<ScriptedKey> keys_;
  size_t next_ = 0;
  bool next_scheduled_ = false;
  int endings_sent_ = 0;
  std::function<void(const Message&)> observer_;
  SecondKeys second_keys_;
};

}  // namespace zorave::platform
