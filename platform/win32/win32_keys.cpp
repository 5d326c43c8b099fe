// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/win32_keys.h"

#include "platform/key_messages.h"

namespace zorave::platform {
namespace {

bool held(int virtual_key) {
  return (::GetKeyState(virtual_key) & 0x8000) != 0;
}

uint16_t key_code(WPARAM wparam) {
  return static_cast<uint16_t>(wparam & 0xFF);
}

}  // namespace

uint8_t held_modifiers() {
  uint8_t modifiers = 0;
  if (held(VK_SHIFT)) modifiers |= kShift;
  if (held(VK_CONTROL)) modifiers |= kCtrl;
  if (held(VK_MENU)) modifiers |= kAlt;
  return modifiers;
}

std::optional<Message> Win32KeyTranslator::translate(UINT message, WPARAM wparam, LPARAM,
                                                     uint8_t modifiers,
                                                     bool types_character) const {
  constexpr uint8_t kCtrlAlt = kCtrl | kAlt;
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      if (types_character && (modifiers & kCtrlAlt) == kCtrlAlt) {
        return key_down_message(key_code(wparam), modifiers & static_cast<uint8_t>(~kCtrlAlt));
      }
      const KeyCombination pressed{key_code(wparam), modifiers};
      const KeyCombination original = second_keys_.original_of(pressed);
      if (original == pressed) {
        Message m = key_down_message(pressed.code, pressed.modifiers);
        m.type = message == WM_SYSKEYDOWN ? MessageType::SysKeyDown : MessageType::KeyDown;
        return m;
      }
      // A second combination: the key it stands for, as Windows would give it.
      return key_down_message(original.code, original.modifiers);
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      const KeyCombination released = second_keys_.original_of({key_code(wparam), modifiers});
      return key_up_message(released.code, released.modifiers);
    }
    case WM_CHAR:
      return char_message(static_cast<uint32_t>(wparam & 0xFF), modifiers);
    default:
      return std::nullopt;
  }
}

}  // namespace zorave::platform
