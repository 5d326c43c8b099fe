// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/virtual/scripted_keyboard.h"

#include "platform/key_messages.h"

namespace zorave::platform {

ScriptedKeyboard::ScriptedKeyboard(VirtualClock& clock, EventQueue& events,
                                   std::vector<ScriptedKey> keys)
    : clock_(clock), events_(events), keys_(std::move(keys)) {
  schedule_if_delayed();
}

bool ScriptedKeyboard::on_idle() {
  if (next_ < keys_.size()) {
    // A delayed key is on the clock already; the wait runs it.
    if (next_scheduled_) return true;
    deliver_next();
    return true;
  }
  if (endings_sent_ >= 2) return false;
  Message ending;
  ending.type = endings_sent_ == 0 ? MessageType::Close : MessageType::Quit;
  ++endings_sent_;
  events_.post(ending);
  return true;
}

void ScriptedKeyboard::deliver_next() {
  for (const Message& typed : keys_[next_].messages) {
    const Message message = as_delivered(typed);
    if (observer_) observer_(message);
    events_.post(message);
  }
  ++next_;
  next_scheduled_ = false;
  schedule_if_delayed();
}

// A key's down and up messages with the key a second combination stands
// for; a key-down is a system key or not as that key is.
Message ScriptedKeyboard::as_delivered(const Message& typed) const {
  const bool down = typed.type == MessageType::KeyDown || typed.type == MessageType::SysKeyDown;
  if (!down && typed.type != MessageType::KeyUp) return typed;
  const KeyCombination pressed{static_cast<uint16_t>(typed.code), typed.modifiers};
  const KeyCombination key = second_keys_.original_of(pressed);
  if (key == pressed) return typed;
  return down ? key_down_message(key.code, key.modifiers) : key_up_message(key.code, key.modifiers);
}

void ScriptedKeyboard::schedule_if_delayed() {
  if (next_ >= keys_.size() || !keys_[next_].delay_ms.has_value()) return;
  next_scheduled_ = true;
  clock_.schedule_after(*keys_[next_].delay_ms, [this] { deliver_next(); });
}

}  // namespace zorave::platform
