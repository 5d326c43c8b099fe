// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/sdl_keys.h"

#include <optional>
#include <string>
#include <string_view>

#include "platform/encoding.h"
#include "platform/key_messages.h"

namespace zorave::platform {
namespace {

// Turns SDL's key and text events into key and character messages. A press gives a key-down
// message and, for keys such as Enter or Ctrl with a letter, the character at once; ordinary
// characters come from the text event that follows. key_down and key_up leave text_typed_ and
// text_modifiers_ behind for text_input, which drops text while Ctrl or Alt is held, unless AltGr
// typed it. Second key combinations are turned back into the original ones before the key messages
// are made.
constexpr uint16_t kPause = 19;
constexpr uint16_t kNumpad0 = 96;  // numeric keypad 0..9 are 96..105
constexpr uint16_t kMultiply = 106;
constexpr uint16_t kAdd = 107;
constexpr uint16_t kSubtract = 109;
constexpr uint16_t kDecimal = 110;
constexpr uint16_t kDivide = 111;

// The keypad's keys with Num Lock off, as the cursor keys they stand for.
std::optional<uint16_t> keypad_navigation(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_KP_0:
      return key::kInsert;
    case SDL_SCANCODE_KP_PERIOD:
      return key::kDelete;
    case SDL_SCANCODE_KP_1:
      return key::kEnd;
    case SDL_SCANCODE_KP_2:
      return key::kDown;
    case SDL_SCANCODE_KP_3:
      return key::kPageDown;
    case SDL_SCANCODE_KP_4:
      return key::kLeft;
    case SDL_SCANCODE_KP_6:
      return key::kRight;
    case SDL_SCANCODE_KP_7:
      return key::kHome;
    case SDL_SCANCODE_KP_8:
      return key::kUp;
    case SDL_SCANCODE_KP_9:
      return key::kPageUp;
    default:
      return std::nullopt;
  }
}

// SDL numbers the keypad 1 to 9 and then 0, so the range ends at KP_0 and that key is worked out
// apart: KP_3 gives 96 + 3 = 99. With Num Lock off the digits act as cursor keys, and 5 gives
// nothing.
std::optional<uint16_t> keypad_key(SDL_Scancode scancode, bool num_lock) {
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0) {
    if (!num_lock) return keypad_navigation(scancode);
    const int digit = scancode == SDL_SCANCODE_KP_0 ? 0 : scancode - SDL_SCANCODE_KP_1 + 1;
    return static_cast<uint16_t>(kNumpad0 + digit);
  }
  switch (scancode) {
    case SDL_SCANCODE_KP_PERIOD:
      return num_lock ? kDecimal : key::kDelete;
    case SDL_SCANCODE_KP_ENTER:
      return key::kEnter;
    case SDL_SCANCODE_KP_PLUS:
      return kAdd;
    case SDL_SCANCODE_KP_MINUS:
      return kSubtract;
    case SDL_SCANCODE_KP_MULTIPLY:
      return kMultiply;
    case SDL_SCANCODE_KP_DIVIDE:
      return kDivide;
    default:
      return std::nullopt;
  }
}

std::optional<uint16_t> named_key(SDL_Scancode scancode, bool ctrl) {
  switch (scancode) {
    case SDL_SCANCODE_RETURN:
      return key::kEnter;
    case SDL_SCANCODE_BACKSPACE:
      return key::kBackspace;
    case SDL_SCANCODE_TAB:
      return key::kTab;
    case SDL_SCANCODE_ESCAPE:
      return key::kEscape;
    case SDL_SCANCODE_SPACE:
      return key::kSpace;
    case SDL_SCANCODE_INSERT:
      return key::kInsert;
    case SDL_SCANCODE_DELETE:
      return key::kDelete;
    case SDL_SCANCODE_HOME:
      return key::kHome;
    case SDL_SCANCODE_END:
      return key::kEnd;
    case SDL_SCANCODE_PAGEUP:
      return key::kPageUp;
    case SDL_SCANCODE_PAGEDOWN:
      return key::kPageDown;
    case SDL_SCANCODE_UP:
      return key::kUp;
    case SDL_SCANCODE_DOWN:
      return key::kDown;
    case SDL_SCANCODE_LEFT:
      return key::kLeft;
    case SDL_SCANCODE_RIGHT:
      return key::kRight;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
      return key::kShift;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
      return key::kControl;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
      return key::kAlt;
    case SDL_SCANCODE_PAUSE:
      // With Ctrl held the Pause key is Break.
      return ctrl ? key::kBreak : kPause;
    default:
      return std::nullopt;
  }
}

// The character a key types by itself (without text input), if any.
std::optional<uint8_t> key_character(uint16_t code, SDL_Keycode sym, uint8_t modifiers) {
  // With Alt held there is only the key message, no character.
  if ((modifiers & kAlt) != 0) return std::nullopt;
  switch (code) {
    case key::kEnter:
      return 13;
    case key::kBackspace:
      return 8;
    case key::kTab:
      return 9;
    case key::kEscape:
      return 27;
    default:
      break;
  }
  if ((modifiers & kCtrl) == 0) return std::nullopt;
  // Ctrl with a letter gives its control character: 1 for A, 3 for C, 26 for Z.
  if (key::is_letter(code)) return static_cast<uint8_t>(code - key::kLetterA + 1);
  if (sym == SDLK_LEFTBRACKET) return 27;
  if (sym == SDLK_BACKSLASH) return 28;
  if (sym == SDLK_RIGHTBRACKET) return 29;
  return std::nullopt;
}

// The character of a key without modifiers, as SDL names it.
uint32_t plain_code_point(SDL_Keycode sym) {
  // SDL sets this bit in the symbols of keys that have no character, such as the arrows; they give
  // 0.
  return (sym & SDLK_SCANCODE_MASK) != 0 ? 0 : static_cast<uint32_t>(sym);
}

// Length of the UTF-8 sequence led by `lead`.
size_t sequence_length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  // A stray continuation byte also counts as 1, so the walk through the text still moves on.
  return 1;
}

// The text typed through AltGr: with Right Alt held, text that is not the
// key's own character (which plain Alt would give).
bool typed_through_altgr(const SDL_KeyboardEvent& event, const SDL_Event* following) {
  if ((event.keysym.mod & KMOD_RALT) == 0 || (event.keysym.mod & KMOD_LALT) != 0) return false;
  if (following == nullptr || following->type != SDL_TEXTINPUT) return false;
  const std::string text = utf8_to_cp1252(following->text.text);
  const uint32_t plain = plain_code_point(event.keysym.sym);
  // Text of another length than one byte, or a key without a character of its own, leaves nothing
  // to compare and counts as AltGr.
  if (text.size() != 1 || plain == 0) return true;
  const int plain_byte = cp1252_from_code_point(plain);
  const auto typed = static_cast<unsigned char>(text[0]);
  // The capital of the key's own letter is still that key, with Shift or Caps Lock: "a" is 97 and
  // "A" is 97 - 32 = 65. So Right Alt on "q" giving "Q" remains Alt, while "q" giving "@" is
  // AltGr.
  const bool same_letter = plain_byte >= 'a' && plain_byte <= 'z' && typed == plain_byte - 32;
  return typed != plain_byte && !same_letter;
}

}  // namespace

uint8_t modifiers_of(uint16_t sdl_modifiers) {
  uint8_t modifiers = 0;
  if ((sdl_modifiers & KMOD_SHIFT) != 0) modifiers |= kShift;
  if ((sdl_modifiers & KMOD_CTRL) != 0) modifiers |= kCtrl;
  if ((sdl_modifiers & KMOD_ALT) != 0) modifiers |= kAlt;
  return modifiers;
}

// Tries the function keys, the keypad and the named keys by their place before it looks at the
// symbol, so that keypad digits are not taken for the top row's and Enter or Tab not for signs.
// Other characters get a code above kSignKey; 0 means that the key has no code.
uint16_t virtual_key(const SDL_Keysym& keysym) {
  const SDL_Scancode scancode = keysym.scancode;
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    return key::function_key(scancode - SDL_SCANCODE_F1 + 1);
  }
  if (const auto k = keypad_key(scancode, (keysym.mod & KMOD_NUM) != 0)) return *k;
  if (const auto k = named_key(scancode, (keysym.mod & KMOD_CTRL) != 0)) return *k;
  // Letters follow the layout, digits the key's place on the top row.
  if (keysym.sym >= SDLK_a && keysym.sym <= SDLK_z) {
    return static_cast<uint16_t>(key::kLetterA + (keysym.sym - SDLK_a));
  }
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
    const int digit = scancode == SDL_SCANCODE_0 ? 0 : scancode - SDL_SCANCODE_1 + 1;
    return static_cast<uint16_t>(key::kDigit0 + digit);
  }
  // Reached when the symbol is not a to z, as in a Cyrillic layout; the key's place then gives the
  // letter, so letter shortcuts work there too.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return static_cast<uint16_t>(key::kLetterA + (scancode - SDL_SCANCODE_A));
  }
  const uint32_t plain = plain_code_point(keysym.sym);
  const int sign = plain > ' ' ? cp1252_from_code_point(plain) : -1;
  return sign > 0 ? static_cast<uint16_t>(key::kSignKey + sign) : 0;
}

void SdlKeyTranslator::key_down(const SDL_KeyboardEvent& event, const SDL_Event* following,
                                std::vector<Message>& out) {
  uint8_t modifiers = modifiers_of(event.keysym.mod);
  const bool altgr = typed_through_altgr(event, following);
  // A character typed through AltGr is an ordinary character key.
  if (altgr) modifiers &= static_cast<uint8_t>(~(kAlt | kCtrl));
  // Kept from the modifiers as pressed, before the second combinations are looked up, because the
  // coming text was typed with those. It is set before the return below, so a key without a code
  // can still type its text.
  text_typed_ = (modifiers & (kCtrl | kAlt)) == 0;
  text_modifiers_ = modifiers;
  // From here on code and modifiers are those of the original combination, and the messages carry
  // no trace of the second one.
  const KeyCombination pressed = second_keys_.original_of({virtual_key(event.keysym), modifiers});
  const uint16_t code = pressed.code;
  modifiers = pressed.modifiers;
  if (code == 0) return;
  out.push_back(key_down_message(code, modifiers));
  if (const auto character = key_character(code, event.keysym.sym, modifiers)) {
    out.push_back(char_message(*character, modifiers));
  }
}

void SdlKeyTranslator::key_up(const SDL_KeyboardEvent& event, std::vector<Message>& out) {
  const uint8_t modifiers = modifiers_of(event.keysym.mod);
  // Text that comes with no key of its own (an input method's, or a
  // character the keyboard has no key for) counts with the keys still held.
  text_typed_ = (modifiers & (kCtrl | kAlt)) == 0;
  text_modifiers_ = modifiers;
  const KeyCombination released = second_keys_.original_of({virtual_key(event.keysym), modifiers});
  if (released.code != 0) {
    out.push_back(key_up_message(released.code, released.modifiers));
  }
}

void SdlKeyTranslator::text_input(const SDL_TextInputEvent& event, std::vector<Message>& out) {
  // Keeps a Ctrl or Alt combination from typing its character besides sending its key message.
  if (!text_typed_) return;
  const std::string_view text(event.text);
  for (size_t at = 0; at < text.size();) {
    // Cut to what is left, so a sequence broken off at the end is not read past it. In "aé" the
    // steps are 1 and 2 bytes.
    const size_t length =
        std::min(sequence_length(static_cast<unsigned char>(text[at])), text.size() - at);
    const std::string_view sequence = text.substr(at, length);
    at += length;
    const std::string byte = utf8_to_cp1252(sequence);
    if (byte.size() != 1) continue;
    // A character outside Windows-1252 comes back as "?".
    if (byte == "?" && sequence != "?") {
      out.push_back(char_message(kUntypable, text_modifiers_));
      continue;
    }
    const auto code = static_cast<uint8_t>(byte[0]);
    // Control characters in the text are dropped; key_down sends those of Enter, Tab and the like
    // itself.
    if (code >= ' ') out.push_back(char_message(code, text_modifiers_));
  }
}

}  // namespace zorave::platform
