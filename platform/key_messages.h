// SPDX-License-Identifier: GPL-3.0-or-later
// The messages of the keyboard and the window, built one way for every
// keyboard the platform reads (SDL's, a terminal's, a key script's): the
// key and character messages carry the modifiers held, and a key pressed
// with Alt alone, or F10 without Alt, comes as a system key.
#pragma once

#include <cstdint>

#include "platform/events.h"

namespace zorave::platform {

// A message of `type` that carries nothing more.
Message plain_message(MessageType type);
// SysKeyDown or KeyDown, as the window system tells them apart.
Message key_down_message(uint16_t code, uint8_t modifiers);
Message key_up_message(uint16_t code, uint8_t modifiers);
// A character typed (Windows-1252, or kUntypable).
Message char_message(uint32_t code, uint8_t modifiers);

}  // namespace zorave::platform
