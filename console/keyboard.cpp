// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/keyboard.h"

#include <array>

#include "console/key_codes.h"
#include "text/characters.h"

namespace zorave::console {
namespace {

using platform::Message;
namespace key = platform::key;

// Translates key messages into bytes of a bounded queue that the console's reader empties. Typed
// characters take one byte, while function, cursor and Alt keys take a zero byte and a code,
// queued only when both fit so that a pair is never split. With braille mode on, the space and
// letters are withheld from the character path, and key presses and releases go to the chord keys
// instead. A byte's modifiers travel beside it and can be read after it is popped.
struct TableKey {
  uint16_t key;
  uint8_t plain;
  uint8_t with_ctrl;
};

// Row 1 holds the codes 58 + 1 = 59 alone and 93 + 1 = 94 with Ctrl.
constexpr TableKey function_row(int n) {
  return {key::function_key(n), key_code::function_key(n), key_code::ctrl_function_key(n)};
}

constexpr std::array<TableKey, 22> kKeyTable = {{
    function_row(1),
    function_row(2),
    function_row(3),
    function_row(4),
    function_row(5),
    function_row(6),
    function_row(7),
    function_row(8),
    function_row(9),
    function_row(10),
    function_row(11),
    function_row(12),
    {key::kInsert, key_code::kInsert, key_code::kCtrlInsert},
    {key::kDelete, key_code::kDelete, key_code::kDelete},
    {key::kHome, key_code::kHome, key_code::kCtrlHome},
    {key::kEnd, key_code::kEnd, key_code::kCtrlEnd},
    {key::kPageUp, key_code::kPageUp, key_code::kCtrlPageUp},
    {key::kPageDown, key_code::kPageDown, key_code::kCtrlPageDown},
    {key::kUp, key_code::kUp, key_code::kCtrlUp},
    {key::kDown, key_code::kDown, key_code::kCtrlDown},
    {key::kLeft, key_code::kLeft, key_code::kCtrlLeft},
    {key::kRight, key_code::kRight, key_code::kCtrlRight},
}};

}  // namespace

// Both arrays share one index, so a byte and its modifiers have to be stored before the count
// moves on.
bool KeyQueue::push(uint8_t byte, uint8_t modifiers) {
  if (count_ == kCapacity) return false;
  modifiers_[count_] = modifiers;
  bytes_[count_++] = byte;
  return true;
}

// Call only when empty() is false, since the count is lowered without a check. The rest moves down
// one place, which keeps the oldest byte at index 0.
uint8_t KeyQueue::pop() {
  const uint8_t first = bytes_[0];
  last_modifiers_ = modifiers_[0];
  for (int k = 1; k < count_; ++k) {
    bytes_[k - 1] = bytes_[k];
    modifiers_[k - 1] = modifiers_[k];
  }
  --count_;
  return first;
}

std::optional<uint8_t> extended_code(uint16_t k, uint8_t modifiers) {
  for (const TableKey& entry : kKeyTable) {
    if (entry.key != k) continue;
    // Ctrl is tested before Shift, so Ctrl+Shift+Insert gives 255 and only Shift+Insert without
    // Ctrl gives 254.
    if ((modifiers & platform::kCtrl) != 0) return entry.with_ctrl;
    if (k == key::kInsert && (modifiers & platform::kShift) != 0) return key_code::kShiftInsert;
    return entry.plain;
  }
  return std::nullopt;
}

std::optional<uint8_t> alt_code(uint16_t k) {
  // The letter's distance from A is the index: Q is 16 places on and finds code 16. Digit 3 gives
  // 119 + 3 = 122.
  if (key::is_letter(k)) return key_code::kAltLetters[k - key::kLetterA];
  if (key::is_digit(k)) return key_code::alt_digit(k - key::kDigit0);
  return std::nullopt;
}

void Keyboard::on_char(const Message& message) {
  // A character outside the character set has no byte of the queue.
  if (message.code == platform::kUntypable) return;
  auto code = static_cast<uint8_t>(message.code);
  // The braille chords replace the space and the letters.
  if (braille_.on() && (code == ' ' || text::is_ascii_letter(static_cast<char>(code)))) return;
  if (queue_.free_places() == 0) return;
  // With Ctrl held, Backspace changes from 8 to 127 and Enter from 13 to 10, so a program can tell
  // them from the plain keys.
  if (message.has(platform::kCtrl)) {
    if (code == key_code::kBackspace) code = key_code::kCtrlBackspace;
    if (code == key_code::kEnter) code = key_code::kCtrlEnter;
  }
  queue_.push(code, message.modifiers);
}

Keyboard::Outcome Keyboard::on_key_down(const Message& message) {
  const auto k = static_cast<uint16_t>(message.code);
  const bool ctrl = message.has(platform::kCtrl);
  // Tested first, so neither a full queue nor a braille chord can hold back the break.
  if (break_checking_ && k == key::kBreak && ctrl) return Outcome::kBreak;
  if (message.has(platform::kAlt)) {
    if (ctrl && k == key::function_key(12)) return Outcome::kBrailleOff;
    if (ctrl && k == key::function_key(11)) return Outcome::kBrailleNext;
    if (const auto code = alt_code(k)) {
      // With fewer than two free places the key is dropped but still reported as handled.
      if (queue_.free_places() >= 2) queue_extended(*code, message.modifiers);
      return Outcome::kHandled;
    }
  }
  // Comes before the check for free places, so a chord is followed even while the queue is full. A
  // key that the chord keys do not take goes on to the key table.
  if (!ctrl && braille_.on() && braille_.press(k)) return Outcome::kHandled;
  if (queue_.free_places() < 2) return Outcome::kHandled;
  if (const auto code = extended_code(k, message.modifiers)) {
    queue_extended(*code, message.modifiers);
  }
  return Outcome::kHandled;
}

Keyboard::Outcome Keyboard::on_system_key_down(const Message& message) {
  const auto k = static_cast<uint16_t>(message.code);
  // With break checking off, the other system keys are translated as well, which is how Alt with a
  // letter gets its code on this path.
  if (break_checking_ && k != key::kLeft && k != key::kRight) return Outcome::kDefault;
  return on_key_down(message);
}

Keyboard::Outcome Keyboard::on_key_up(const Message& message) {
  if (!braille_.on()) return Outcome::kDefault;
  const auto k = static_cast<uint16_t>(message.code);
  // Ctrl or a key outside the chord's set abandons the signs collected so far.
  if (message.has(platform::kCtrl) || !(k == key::kSpace || key::is_letter(k))) {
    braille_.clear_signs();
    return Outcome::kDefault;
  }
  const std::optional<uint8_t> character = braille_.release(k);
  // A release that yields no character, or finds the queue full, queues nothing but still counts
  // as handled.
  if (character && *character != BrailleKeys::kNothing && queue_.free_places() > 0) {
    queue_.push(*character, message.modifiers);
  }
  return Outcome::kHandled;
}

// Callers make sure of two free places first, because the results of push() are not looked at.
// Both bytes carry the same modifiers, so last_modifiers() agrees after either.
void Keyboard::queue_extended(uint8_t code, uint8_t modifiers) {
  queue_.push(key_code::kExtended, modifiers);
  queue_.push(code, modifiers);
}

}  // namespace zorave::console
