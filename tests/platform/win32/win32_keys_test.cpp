// SPDX-License-Identifier: GPL-3.0-or-later
// The console window's keyboard messages, as Windows delivers them, turned
// into the key queue's bytes: each message goes through the window's
// translation and the console's keyboard, without a window.
#include "platform/win32/win32_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyboard.h"

namespace zorave::platform {
namespace {

using console::Keyboard;
using Outcome = Keyboard::Outcome;

struct Typed {
  std::vector<uint8_t> bytes;
  Outcome outcome = Outcome::kHandled;
};

class Win32KeysTest : public ::testing::Test {
 protected:
  // One message of the window, with the modifiers GetKeyState reports.
  Outcome deliver(UINT message, WPARAM wparam, uint8_t modifiers, bool types_character = false) {
    // Alt held: the context bit of the key messages.
    const LPARAM lparam = 1 | ((modifiers & kAlt) != 0 ? (1 << 29) : 0);
    const auto translated = keys_.translate(message, wparam, lparam, modifiers, types_character);
    if (!translated) return Outcome::kDefault;
    switch (translated->type) {
      case MessageType::Char:
        keyboard_.on_char(*translated);
        return Outcome::kHandled;
      case MessageType::KeyDown:
        return keyboard_.on_key_down(*translated);
      case MessageType::SysKeyDown:
        return keyboard_.on_system_key_down(*translated);
      case MessageType::KeyUp:
        return keyboard_.on_key_up(*translated);
      default:
        ADD_FAILURE() << "not a key message";
        return Outcome::kDefault;
    }
  }
  Typed type(UINT message, WPARAM wparam, uint8_t modifiers, bool types_character) {
    Typed typed;
    typed.outcome = deliver(message, wparam, modifiers, types_character);
    while (!queue_.empty()) typed.bytes.push_back(queue_.pop());
    return typed;
  }
  // A key pressed and released: its key-down and key-up.
  void tap(WPARAM key) {
    deliver(WM_KEYDOWN, key, 0);
    deliver(WM_KEYUP, key, 0);
  }
  std::vector<uint8_t> taken() {
    std::vector<uint8_t> bytes;
    while (!queue_.empty()) bytes.push_back(queue_.pop());
    return bytes;
  }

  Win32KeyTranslator keys_;
  console::KeyQueue queue_;
  Keyboard keyboard_{queue_};
};

struct Case {
  const char* what;
  UINT message;
  WPARAM wparam;
  uint8_t modifiers;
  std::vector<uint8_t> bytes;
  Outcome outcome;
  bool types_character = false;  // the key-down's character follows
};

TEST_F(Win32KeysTest, MessagesGiveTheKeyBytes) {
  constexpr uint8_t kCtrlAlt = kCtrl | kAlt;
  const Case cases[] = {
      {"F1", WM_KEYDOWN, VK_F1, 0, {0, 59}, Outcome::kHandled},
      {"Ctrl+F1", WM_KEYDOWN, VK_F1, kCtrl, {0, 94}, Outcome::kHandled},
      {"Shift+F1", WM_KEYDOWN, VK_F1, kShift, {0, 59}, Outcome::kHandled},
      {"Ctrl+F12", WM_KEYDOWN, VK_F12, kCtrl, {0, 105}, Outcome::kHandled},
      {"Insert", WM_KEYDOWN, VK_INSERT, 0, {0, 82}, Outcome::kHandled},
      {"Shift+Insert", WM_KEYDOWN, VK_INSERT, kShift, {0, 254}, Outcome::kHandled},
      {"Ctrl+Insert", WM_KEYDOWN, VK_INSERT, kCtrl, {0, 255}, Outcome::kHandled},
      {"Ctrl+Delete", WM_KEYDOWN, VK_DELETE, kCtrl, {0, 83}, Outcome::kHandled},
      {"Page Up", WM_KEYDOWN, VK_PRIOR, 0, {0, 73}, Outcome::kHandled},
      {"Ctrl+Page Up", WM_KEYDOWN, VK_PRIOR, kCtrl, {0, 132}, Outcome::kHandled},
      {"Ctrl+Right", WM_KEYDOWN, VK_RIGHT, kCtrl, {0, 116}, Outcome::kHandled},
      // Keys that type are read from their characters, not their key-downs.
      {"the key A", WM_KEYDOWN, 'A', 0, {}, Outcome::kHandled},
      {"a key outside the table", WM_KEYDOWN, VK_OEM_1, 0, {}, Outcome::kHandled},
      {"a", WM_CHAR, 'a', 0, {'a'}, Outcome::kHandled},
      {"a Windows-1252 letter", WM_CHAR, 0xE3, 0, {0xE3}, Outcome::kHandled},
      {"Enter", WM_CHAR, 13, 0, {13}, Outcome::kHandled},
      {"Backspace", WM_CHAR, 8, 0, {8}, Outcome::kHandled},
      {"Tab", WM_CHAR, 9, 0, {9}, Outcome::kHandled},
      {"Escape", WM_CHAR, 27, 0, {27}, Outcome::kHandled},
      // Windows types Ctrl+Enter as 10 and Ctrl+Backspace as 127.
      {"Ctrl+Enter", WM_CHAR, 10, kCtrl, {10}, Outcome::kHandled},
      {"Ctrl+Backspace", WM_CHAR, 127, kCtrl, {127}, Outcome::kHandled},
      {"Ctrl+C", WM_CHAR, 3, kCtrl, {3}, Outcome::kHandled},
      {"Ctrl+Break", WM_KEYDOWN, VK_CANCEL, kCtrl, {}, Outcome::kBreak},
      {"Ctrl+Alt+A", WM_KEYDOWN, 'A', kCtrlAlt, {0, 30}, Outcome::kHandled},
      {"Ctrl+Alt+Z", WM_KEYDOWN, 'Z', kCtrlAlt, {0, 44}, Outcome::kHandled},
      {"Ctrl+Alt+1", WM_KEYDOWN, '1', kCtrlAlt, {0, 120}, Outcome::kHandled},
      {"Ctrl+Alt+0", WM_KEYDOWN, '0', kCtrlAlt, {0, 129}, Outcome::kHandled},
      {"Ctrl+Alt+F9", WM_KEYDOWN, VK_F9, kCtrlAlt, {0, 102}, Outcome::kHandled},
      {"Ctrl+Alt+F11", WM_KEYDOWN, VK_F11, kCtrlAlt, {}, Outcome::kBrailleNext},
      {"Ctrl+Alt+F12", WM_KEYDOWN, VK_F12, kCtrlAlt, {}, Outcome::kBrailleOff},
      // System keys: only Alt+Left and Alt+Right are the console's.
      {"Alt+Left", WM_SYSKEYDOWN, VK_LEFT, kAlt, {0, 75}, Outcome::kHandled},
      {"Alt+Right", WM_SYSKEYDOWN, VK_RIGHT, kAlt, {0, 77}, Outcome::kHandled},
      {"Alt+A", WM_SYSKEYDOWN, 'A', kAlt, {}, Outcome::kDefault},
      {"Alt+F4", WM_SYSKEYDOWN, VK_F4, kAlt, {}, Outcome::kDefault},
      {"F10", WM_SYSKEYDOWN, VK_F10, 0, {}, Outcome::kDefault},
      {"the character of Alt+A", WM_SYSCHAR, 'a', kAlt, {}, Outcome::kDefault},
      // The second combinations still stand for the keys they name.
      {"Shift+Alt+F9", WM_SYSKEYDOWN, VK_F9, kShift | kAlt, {0, 102}, Outcome::kHandled},
      {"Shift+Alt+F11", WM_SYSKEYDOWN, VK_F11, kShift | kAlt, {}, Outcome::kBrailleNext},
      {"Shift+Alt+F12", WM_SYSKEYDOWN, VK_F12, kShift | kAlt, {}, Outcome::kBrailleOff},
      // AltGr (Ctrl+Alt) typing a character: the character alone.
      {"AltGr+Q typing /", WM_KEYDOWN, 'Q', kCtrlAlt, {}, Outcome::kHandled, true},
      {"its character", WM_CHAR, '/', kCtrlAlt, {'/'}, Outcome::kHandled},
      {"AltGr+F9", WM_KEYDOWN, VK_F9, kCtrlAlt, {0, 67}, Outcome::kHandled, true},
  };
  for (const Case& c : cases) {
    const Typed typed = type(c.message, c.wparam, c.modifiers, c.types_character);
    EXPECT_EQ(typed.bytes, c.bytes) << c.what;
    EXPECT_EQ(typed.outcome, c.outcome) << c.what;
  }
}

TEST_F(Win32KeysTest, BrailleChordsAreTypedOnKeyUps) {
  keyboard_.braille().set_mode(1);
  // The letters' characters are dropped: the chords type instead.
  deliver(WM_CHAR, 'f', 0);
  EXPECT_TRUE(taken().empty());
  // F and D together give b; F, then D, give a and a comma.
  deliver(WM_KEYDOWN, 'F', 0);
  deliver(WM_KEYDOWN, 'D', 0);
  deliver(WM_KEYUP, 'F', 0);
  EXPECT_TRUE(taken().empty());
  deliver(WM_KEYUP, 'D', 0);
  tap('F');
  tap('D');
  // A letter that is not a braille key types a blank; the space bar with
  // the dots of b gives Ctrl+B.
  tap('A');
  deliver(WM_KEYDOWN, VK_SPACE, 0);
  tap('F');
  deliver(WM_KEYDOWN, 'D', 0);
  deliver(WM_KEYUP, 'D', 0);
  deliver(WM_KEYUP, VK_SPACE, 0);
  EXPECT_EQ(taken(), (std::vector<uint8_t>{'b', 'a', ',', ' ', 2}));

  keyboard_.braille().set_mode(2);
  // The number sign (dots 3, 4, 5, 6), then dot 1: the digit 1.
  for (WPARAM dot : {'S', 'J', 'K', 'L'}) deliver(WM_KEYDOWN, dot, 0);
  for (WPARAM dot : {'S', 'J', 'K', 'L'}) deliver(WM_KEYUP, dot, 0);
  tap('F');
  EXPECT_EQ(taken(), (std::vector<uint8_t>{'1'}));
}

}  // namespace
}  // namespace zorave::platform
