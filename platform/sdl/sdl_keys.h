// SPDX-License-Identifier: GPL-3.0-or-later
// SDL's keyboard events as the console's key messages. Keys become key-down
// (or, pressed with Alt alone and F10, system key-down) and key-up messages
// with PC virtual-key codes; characters come from SDL's text input (UTF-8,
// taken into Windows-1252; a character outside it comes as kUntypable) and, for the
// keys that type control characters, from the key itself: Enter 13,
// Backspace 8, Tab 9, Escape 27, Ctrl+A..Z 1..26. Keys pressed with Ctrl or
// Alt type nothing, except for characters typed through AltGr. Each message
// carries the modifiers of the key event it came from. The second
// combinations of the keys the desktop keeps (second_keys.h) come as the
// keys they stand for.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/events.h"
#include "platform/second_keys.h"

namespace zorave::platform {

// The virtual-key code of a key (0 for keys the console has no code for).
uint16_t virtual_key(const SDL_Keysym& keysym);
uint8_t modifiers_of(uint16_t sdl_modifiers);

class SdlKeyTranslator {
 public:
  void set_second_keys(SecondKeys keys) { second_keys_ = std::move(keys); }

  // `following` is the event right after this one in SDL's queue, if any:
  // a text input there tells a key typed through AltGr.
  void key_down(const SDL_KeyboardEvent& event, const SDL_Event* following,
                std::vector<Message>& out);
  void key_up(const SDL_KeyboardEvent& event, std::vector<Message>& out);
  void text_input(const SDL_TextInputEvent& event, std::vector<Message>& out);

 private:
  // Whether the text input after the last key event is typed, and with
  // what modifiers.
  bool text_typed_ = true;
  uint8_t text_modifiers_ = 0;
  SecondKeys second_keys_;
};

}  // namespace zorave::platform
