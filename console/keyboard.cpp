#include "console/keyboard.h"

#include <array>

namespace zorave::console {
namespace {

using platform::Message;
namespace key = platform::key;

struct TableKey {
  uint16_t key;
  uint8_t plain;
  uint8_t with_ctrl;
};

constexpr std::array<TableKey, 22> kKeyTable = {{
    {key::function_key(1), 59, 94},
    {key::function_key(2), 60, 95},
    {key::function_key(3), 61, 96},
    {key::function_key(4), 62, 97},
    {key::function_key(5), 63, 98},
    {key::function_key(6), 64, 99},
    {key::function_key(7), 65, 100},
    {key::function_key(8), 66, 101},
    {key::function_key(9), 67, 102},
    {key::function_key(10), 68, 103},
    {key::function_key(11), 69, 104},
    {key::function_key(12), 70, 105},
    {key::kInsert, 82, 255},
    {key::kDelete, 83, 83},
    {key::kHome, 71, 119},
    {key::kEnd, 79, 117},
    {key::kPageUp, 73, 132},
    {key::kPageDown, 81, 118},
    {key::kUp, 72, 113},
    {key::kDown, 80, 114},
    {key::kLeft, 75, 115},
    {key::kRight, 77, 116},
}};

constexpr uint8_t kShiftInsert = 254;

// PC keyboard scan codes of A..Z.
constexpr std::array<uint8_t, 26> kAltLetters = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                 36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                 31, 20, 22, 47, 17, 45, 21, 44};

}  // namespace

bool KeyQueue::push(uint8_t byte, uint8_t modifiers) {
  if (count_ == kCapacity) return false;
  modifiers_[count_] = modifiers;
  bytes_[count_++] = byte;
  return true;
}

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
    if ((modifiers & platform::kCtrl) != 0) return entry.with_ctrl;
    if (k == key::kInsert && (modifiers & platform::kShift) != 0) return kShiftInsert;
    return entry.plain;
  }
  return std::nullopt;
}

std::optional<uint8_t> alt_code(uint16_t k) {
  if (key::is_letter(k)) return kAltLetters[k - key::kLetterA];
  if (key::is_digit(k))
    return static_cast<uint8_t>(k == key::kDigit0 ? 129 : 119 + (k - key::kDigit0));
  return std::nullopt;
}

void Keyboard::on_char(const Message& message) {
  // A character outside the character set has no byte of the queue.
  if (message.code == platform::kUntypable) return;
  auto code = static_cast<uint8_t>(message.code);
  // The braille chords replace the space and the letters.
  if (braille_.on() &&
      (code == ' ' || (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z'))) {
    return;
  }
  if (queue_.free_places() == 0) return;
  if (message.has(platform::kCtrl)) {
    if (code == 8) code = 127;
    if (code == 13) code = 10;
  }
  queue_.push(code, message.modifiers);
}

Keyboard::Outcome Keyboard::on_key_down(const Message& message) {
  const auto k = static_cast<uint16_t>(message.code);
  const bool ctrl = message.has(platform::kCtrl);
  if (break_checking_ && k == key::kBreak && ctrl) return Outcome::kBreak;
  if (message.has(platform::kAlt)) {
    if (ctrl && k == key::function_key(12)) return Outcome::kBrailleOff;
    if (ctrl && k == key::function_key(11)) return Outcome::kBrailleNext;
    if (const auto code = alt_code(k)) {
      if (queue_.free_places() >= 2) queue_extended(*code, message.modifiers);
      return Outcome::kHandled;
    }
  }
  if (!ctrl && braille_.on() && braille_.press(k)) return Outcome::kHandled;
  if (queue_.free_places() < 2) return Outcome::kHandled;
  if (const auto code = extended_code(k, message.modifiers)) {
    queue_extended(*code, message.modifiers);
  }
  return Outcome::kHandled;
}

Keyboard::Outcome Keyboard::on_system_key_down(const Message& message) {
  const auto k = static_cast<uint16_t>(message.code);
  if (break_checking_ && k != key::kLeft && k != key::kRight) return Outcome::kDefault;
  return on_key_down(message);
}

Keyboard::Outcome Keyboard::on_key_up(const Message& message) {
  if (!braille_.on()) return Outcome::kDefault;
  const auto k = static_cast<uint16_t>(message.code);
  if (message.has(platform::kCtrl) || !(k == key::kSpace || key::is_letter(k))) {
    braille_.clear_signs();
    return Outcome::kDefault;
  }
  const std::optional<uint8_t> character = braille_.release(k);
  if (character && *character != BrailleKeys::kNothing && queue_.free_places() > 0) {
    queue_.push(*character, message.modifiers);
  }
  return Outcome::kHandled;
}

void Keyboard::queue_extended(uint8_t code, uint8_t modifiers) {
  queue_.push(0, modifiers);
  queue_.push(code, modifiers);
}

}  // namespace zorave::console
