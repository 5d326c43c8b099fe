// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/key_messages.h"

namespace zorave::platform {
namespace {

// Fills in the type, code and modifiers for all the public builders, leaving the mouse position
// and both parameters at zero. Only the key-down builder chooses between two types.
Message message(MessageType type, uint32_t code, uint8_t modifiers) {
  Message m;
  m.type = type;
  m.code = code;
  m.modifiers = modifiers;
  return m;
}

}  // namespace

Message plain_message(MessageType type) {
  return message(type, 0, 0);
}

Message key_down_message(uint16_t code, uint8_t modifiers) {
  const bool alt = (modifiers & kAlt) != 0;
  const bool ctrl = (modifiers & kCtrl) != 0;
  // Ctrl with Alt makes an ordinary key, even for F10 (code 121); F10 with Ctrl alone is still a
  // system key.
  const bool system = (alt && !ctrl) || (code == key::function_key(10) && !alt);
  return message(system ? MessageType::SysKeyDown : MessageType::KeyDown, code, modifiers);
}

Message key_up_message(uint16_t code, uint8_t modifiers) {
  return message(MessageType::KeyUp, code, modifiers);
}

Message char_message(uint32_t code, uint8_t modifiers) {
  return message(MessageType::Char, code, modifiers);
}

}  // namespace zorave::platform
