// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard side of the console: key messages become bytes in the key
// queue, characters as themselves and function and cursor keys as a zero
// byte followed by a code byte; in braille mode, chords of six keys and the
// space bar type braille cells.
#pragma once

#include <cstdint>
#include <optional>

#include "console/braille.h"
#include "platform/events.h"

namespace zorave::console {

// A first-in-first-out queue of 64 key bytes.
class KeyQueue {
 public:
  static constexpr int kCapacity = 64;

  bool empty() const { return count_ == 0; }
  int count() const { return count_; }
  int free_places() const { return kCapacity - count_; }
  // False (and nothing stored) when the queue is full. Each byte keeps the
  // modifiers held when its key was typed.
  bool push(uint8_t byte, uint8_t modifiers = 0);
  uint8_t pop();
  void clear() { count_ = 0; }
  // The modifiers of the byte popped last.
  uint8_t last_modifiers() const { return last_modifiers_; }

 private:
  uint8_t bytes_[kCapacity] = {};
  uint8_t modifiers_[kCapacity] = {};
  int count_ = 0;
  uint8_t last_modifiers_ = 0;
};

// The extended code of a key of the key table with the given modifiers,
// or nothing for a key outside the table.
std::optional<uint8_t> extended_code(uint16_t key, uint8_t modifiers);
// The extended code of Alt with a letter or digit key, or nothing.
std::optional<uint8_t> alt_code(uint16_t key);

class Keyboard {
 public:
  enum class Outcome {
    kHandled,
    kDefault,      // the platform's default handling
    kBreak,        // Ctrl+Break with break checking on: the program ends
    kBrailleOff,   // Ctrl+Alt+F12: braille mode 0
    kBrailleNext,  // Ctrl+Alt+F11: the next braille mode
  };

  explicit Keyboard(KeyQueue& queue) : queue_(queue) {}

  void on_char(const platform::Message& message);
  Outcome on_key_down(const platform::Message& message);
  // Alt and F10 keys: with break checking on only Left and Right are the
  // keyboard's; the others get the platform's default handling.
  Outcome on_system_key_down(const platform::Message& message);
  // Key releases end braille chords; in mode 0 they are the default's.
  Outcome on_key_up(const platform::Message& message);

  bool break_checking() const { return break_checking_; }
  void set_break_checking(bool on) { break_checking_ = on; }
  BrailleKeys& braille() { return braille_; }
  const BrailleKeys& braille() const { return braille_; }

 private:
  void queue_extended(uint8_t code, uint8_t modifiers);

  KeyQueue& queue_;
  BrailleKeys braille_;
  bool break_checking_ = true;
};

}  // namespace zorave::console
