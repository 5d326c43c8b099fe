// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/key_messages.h"

#include <gtest/gtest.h>

namespace zorave::platform {
namespace {

// Alt alone, and F10 without Alt, make a system key; Ctrl with Alt (AltGr)
// does not.
TEST(KeyMessages, SystemKeysAsTheWindowSystemTellsThem) {
  // F10 makes a system key even with Ctrl, but with Ctrl and Alt together it is a plain key like
  // the others. Shift changes nothing: Alt with Shift is still a system key.
  const uint16_t kF10 = key::function_key(10);
  struct Case {
    uint16_t code;
    uint8_t modifiers;
    MessageType type;
  } cases[] = {
      {key::kLetterA, 0, MessageType::KeyDown},
      {key::kLetterA, kAlt, MessageType::SysKeyDown},
      {key::kLetterA, kAlt | kShift, MessageType::SysKeyDown},
      {key::kLetterA, kCtrl | kAlt, MessageType::KeyDown},
      {kF10, 0, MessageType::SysKeyDown},
      {kF10, kCtrl, MessageType::SysKeyDown},
      {kF10, kCtrl | kAlt, MessageType::KeyDown},
  };
  for (const Case& c : cases) {
    const Message down = key_down_message(c.code, c.modifiers);
    // The modifiers are a uint8_t, which a stream would print as a character; int shows the
    // number.
    EXPECT_EQ(down.type, c.type) << c.code << " " << int{c.modifiers};
    EXPECT_EQ(down.code, c.code);
    EXPECT_EQ(down.modifiers, c.modifiers);
  }
  const Message typed = char_message(kUntypable, kShift);
  EXPECT_EQ(typed.type, MessageType::Char);
  // The marker for an untypable character goes through unchanged, like an ordinary code.
  EXPECT_EQ(typed.code, kUntypable);
  EXPECT_EQ(typed.modifiers, kShift);
  EXPECT_EQ(key_up_message(key::kEnter, kCtrl).type, MessageType::KeyUp);
}

}  // namespace
}  // namespace zorave::platform
