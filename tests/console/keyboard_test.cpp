// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

namespace zorave::console {
namespace {

namespace key = platform::key;
using platform::Message;
using platform::MessageType;

// Gives a plain KeyDown message; tests that need the system variant change the type afterwards.
Message key_down(uint16_t k, uint8_t modifiers = 0) {
  Message m;
  m.type = MessageType::KeyDown;
  m.code = k;
  m.modifiers = modifiers;
  return m;
}

// The code is taken as an unsigned byte so that accented letters such as 0xE3 stay positive.
Message character(uint8_t c, uint8_t modifiers = 0) {
  Message m;
  m.type = MessageType::Char;
  m.code = c;
  m.modifiers = modifiers;
  return m;
}

// Takes the bytes out in the order the program would read them and leaves the queue empty.
std::vector<uint8_t> drain(KeyQueue& queue) {
  std::vector<uint8_t> bytes;
  while (!queue.empty()) bytes.push_back(queue.pop());
  return bytes;
}

TEST(Keyboard, KeysBecomeQueueBytes) {
  struct Case {
    Message message;
    std::vector<uint8_t> bytes;
  };
  // A key without a character gives two bytes, a 0 and then its code. Ctrl moves the function keys
  // to another range, 94 for F1 up to 94 + 11 = 105 for F12, while Shift leaves F1 at 59.
  // Characters give one byte, and Ctrl changes only some of them: Enter becomes 10 and Backspace
  // 127.
  const Case cases[] = {
      {key_down(key::function_key(1)), {0, 59}},
      {key_down(key::function_key(1), platform::kCtrl), {0, 94}},
      {key_down(key::function_key(1), platform::kShift), {0, 59}},
      {key_down(key::function_key(12), platform::kCtrl), {0, 105}},
      {key_down(key::kInsert), {0, 82}},
      {key_down(key::kInsert, platform::kShift), {0, 254}},
      {key_down(key::kInsert, platform::kCtrl), {0, 255}},
      {key_down(key::kDelete, platform::kCtrl), {0, 83}},
      {key_down(key::kPageUp, platform::kCtrl), {0, 132}},
      {key_down(key::kRight, platform::kCtrl), {0, 116}},
      {key_down(key::kLetterA + 2, platform::kCtrl | platform::kAlt), {0, 46}},
      {key_down(key::kDigit0 + 1, platform::kCtrl | platform::kAlt), {0, 120}},
      {key_down(key::kDigit0, platform::kCtrl | platform::kAlt), {0, 129}},
      {key_down(key::kLetterA), {}},  // letters come as characters
      {character(13, platform::kCtrl), {10}},
      {character(8, platform::kCtrl), {127}},
      {character(13), {13}},
      {character(8), {8}},
      {character(3, platform::kCtrl), {3}},
      {character(0xE3), {0xE3}},
  };
  for (const Case& c : cases) {
    // A new queue for each case, so that no byte of one is counted in the next.
    KeyQueue queue;
    Keyboard keyboard(queue);
    if (c.message.type == MessageType::Char) {
      keyboard.on_char(c.message);
    } else {
      // A letter key is reported as handled even though it queues nothing.
      EXPECT_EQ(keyboard.on_key_down(c.message), Keyboard::Outcome::kHandled);
    }
    EXPECT_EQ(drain(queue), c.bytes) << "code " << c.message.code;
  }
}

TEST(Keyboard, FullQueueDropsWhatDoesNotFit) {
  KeyQueue queue;
  Keyboard keyboard(queue);
  // One place is left of the 64. F1 needs two, so it is dropped whole rather than leaving a lone 0
  // that would be taken for the start of another key. The "y" after it still fits.
  for (int k = 0; k < 63; ++k) keyboard.on_char(character('x'));
  keyboard.on_key_down(key_down(key::function_key(1)));
  EXPECT_EQ(queue.count(), 63);
  keyboard.on_char(character('y'));
  EXPECT_EQ(queue.count(), 64);
  keyboard.on_char(character('z'));
  EXPECT_EQ(queue.count(), 64);
}

TEST(Keyboard, CtrlBreakEndsOnlyWithBreakChecking) {
  KeyQueue queue;
  Keyboard keyboard(queue);
  // Break checking is on in a new Keyboard.
  EXPECT_EQ(keyboard.on_key_down(key_down(key::kBreak, platform::kCtrl)),
            Keyboard::Outcome::kBreak);
  keyboard.set_break_checking(false);
  EXPECT_EQ(keyboard.on_key_down(key_down(key::kBreak, platform::kCtrl)),
            Keyboard::Outcome::kHandled);
}

TEST(Keyboard, SystemKeysOtherThanLeftAndRightGoToTheDefault) {
  KeyQueue queue;
  Keyboard keyboard(queue);
  // With Alt held the key comes as a system key. Alt+F4 must reach the system's own handling, so
  // the keyboard gives it back and does not take it.
  Message alt_f4 = key_down(key::function_key(4), platform::kAlt);
  alt_f4.type = MessageType::SysKeyDown;
  EXPECT_EQ(keyboard.on_system_key_down(alt_f4), Keyboard::Outcome::kDefault);
  Message alt_left = key_down(key::kLeft, platform::kAlt);
  alt_left.type = MessageType::SysKeyDown;
  EXPECT_EQ(keyboard.on_system_key_down(alt_left), Keyboard::Outcome::kHandled);
  // Alt+Left gives the same two bytes as the code of Left, 0 and 75.
  EXPECT_EQ(drain(queue), (std::vector<uint8_t>{0, 75}));
}

}  // namespace
}  // namespace zorave::console
