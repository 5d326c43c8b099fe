// SPDX-License-Identifier: GPL-3.0-or-later
// The window's keyboard messages as the console's key messages. Windows
// already gives what the console reads: virtual-key codes in WM_KEYDOWN,
// WM_SYSKEYDOWN, WM_KEYUP and WM_SYSKEYUP, and the translated characters
// of the window's ANSI code page in WM_CHAR (with Ctrl+A..Z as 1..26,
// Ctrl+Enter as 10 and Ctrl+Backspace as 127). A key pressed with Alt alone,
// and F10, comes as a system key-down, as Windows tells it. The modifiers
// are those held when the message was made (GetKeyState). The second
// combinations of second_keys.h come as the keys they stand for, so that a
// settings file written for a Linux desktop works here as well. A key that
// types a character with Ctrl and Alt held is AltGr typing on the keyboard's
// layout (º, ª, ° and / on a Brazilian keyboard): it is an ordinary
// character key, whose key-down carries neither modifier.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <utility>

#include "platform/events.h"
#include "platform/second_keys.h"

namespace zorave::platform {

// Shift, Ctrl and Alt as GetKeyState reports them for the message being
// handled.
uint8_t held_modifiers();

class Win32KeyTranslator {
 public:
  void set_second_keys(SecondKeys keys) { second_keys_ = std::move(keys); }

  // The console's message for a keyboard message of the window, or nothing
  // for a message that carries no key (WM_SYSCHAR, WM_DEADCHAR, any other).
  // `types_character`: the key-down's character message follows it.
  std::optional<Message> translate(UINT message, WPARAM wparam, LPARAM lparam, uint8_t modifiers,
                                   bool types_character = false) const;

 private:
  SecondKeys second_keys_;
};

}  // namespace zorave::platform
