// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/braille.h"

#include <array>

#include "platform/events.h"

namespace zorave::console {
namespace {

namespace key = platform::key;

// By dots 4-6 (rows), then dots 1-3 (columns), each as a 3-bit number.
constexpr std::array<uint8_t, 64> kCells = {
    32,  97,  44,  98,  39,  107, 59,  108,  // none
    94,  99,  105, 102, 237, 109, 115, 112,  // 4
    126, 101, 58,  104, 42,  111, 33,  114,  // 5
    172, 100, 106, 103, 227, 110, 116, 113,  // 4,5
    253, 226, 63,  234, 45,  117, 34,  118,  // 6
    123, 238, 245, 224, 243, 120, 232, 231,  // 4,6
    36,  251, 255, 252, 125, 122, 61,  225,  // 5,6
    95,  244, 119, 239, 35,  121, 250, 233,  // 4,5,6
};

// The space bar's bit lies just above the six dot bits, so a whole chord fits in one byte and
// masking with 63 leaves the dots.
constexpr uint8_t kSpaceBit = 1 << 6;
// These signs are compared as characters, after the table lookup. 123 is the cell of dots 4 and 6,
// and 35 that of dots 3, 4, 5 and 6.
constexpr uint8_t kCapitalSign = 123;
constexpr uint8_t kNumberSign = 35;
constexpr uint8_t kApostrophe = 39;
constexpr uint8_t kTilde = 126;

// The bit of a braille key, or 0.
uint8_t braille_bit(uint16_t k) {
  // The right hand's F, D, S order runs outwards from the middle of the keyboard: F is dot 1, D
  // dot 2, S dot 3, then J, K, L are dots 4 to 6.
  switch (k) {
    case key::kLetterA + ('F' - 'A'):
      return 1 << 0;
    case key::kLetterA + ('D' - 'A'):
      return 1 << 1;
    case key::kLetterA + ('S' - 'A'):
      return 1 << 2;
    case key::kLetterA + ('J' - 'A'):
      return 1 << 3;
    case key::kLetterA + ('K' - 'A'):
      return 1 << 4;
    case key::kLetterA + ('L' - 'A'):
      return 1 << 5;
    case key::kSpace:
      return kSpaceBit;
    default:
      return 0;
  }
}

bool is_lower_letter(uint8_t c) {
  return c >= 'a' && c <= 'z';
}

}  // namespace

uint8_t braille_cell(uint8_t dots) {
  return kCells[dots & 63];
}

// Leaves the mode as it is; the caller sets that separately.
void BrailleKeys::reset() {
  chord_ = 0;
  held_ = 0;
  clear_signs();
}

void BrailleKeys::clear_signs() {
  number_mode_ = false;
  capital_once_ = false;
  capital_lock_ = false;
}

bool BrailleKeys::press(uint16_t k) {
  const uint8_t bit = braille_bit(k);
  if (bit == 0) return false;
  // The chord gathers all keys pressed since the last character, while held_ follows those still
  // down. Repeated key-downs of a held key change neither.
  chord_ |= bit;
  held_ |= bit;
  return true;
}

std::optional<uint8_t> BrailleKeys::release(uint16_t k) {
  held_ &= static_cast<uint8_t>(~braille_bit(k));
  // Nothing is typed until the last key is up. F and D pressed together give chord 3, which is
  // "b", whichever is released first.
  if (held_ != 0) return std::nullopt;
  const uint8_t character = cell_character(chord_);
  chord_ = 0;
  return character;
}

uint8_t BrailleKeys::cell_character(uint8_t chord) {
  if ((chord & kSpaceBit) == 0) {
    const uint8_t character = braille_cell(chord);
    return mode_ == 2 ? apply_signs(character) : character;
  }
  // A chord with the space bar ends number mode and both capital states, in either case below.
  clear_signs();
  if (chord == kSpaceBit) return ' ';
  // The space bar with dots types a control character: b's dots give Ctrl+B.
  return braille_cell(chord) & 31;
}

// Applies the mode 2 signs to one cell. After the number sign, "a" gives "1" and "j" gives "0",
// until a tilde cell or a chord with the space bar ends number mode. Digits are made before
// capitals, so a pending capital does not alter them.
uint8_t BrailleKeys::apply_signs(uint8_t character) {
  if (number_mode_) {
    if (character == kApostrophe) {
      character = '.';
    } else if (character >= 'a' && character <= 'i') {
      character = static_cast<uint8_t>(character - 'a' + '1');
    } else if (character == 'j') {
      character = '0';
    } else if (character == kTilde) {
      // The tilde ends number mode and is still typed itself.
      number_mode_ = false;
    }
  }
  if ((capital_once_ || capital_lock_) && is_lower_letter(character)) {
    character = static_cast<uint8_t>(character - 'a' + 'A');
  }
  if (character == kNumberSign) {
    number_mode_ = true;
    // Returns before the single capital is cleared, so a capital sign given earlier still waits
    // for the next character.
    return kNothing;
  }
  if (character == kCapitalSign) {
    // The first capital sign covers one character; a second one straight after it locks capitals
    // until the signs are cleared.
    if (capital_once_) capital_lock_ = true;
    capital_once_ = true;
    return kNothing;
  }
  capital_once_ = false;
  return character;
}

}  // namespace zorave::console
