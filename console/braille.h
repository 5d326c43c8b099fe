// SPDX-License-Identifier: GPL-3.0-or-later
// The six-key braille keyboard: chords of F, D, S, J, K, L (dots 1 to 6)
// and the space bar type braille cells when the last key of the chord is
// released. Mode 1 types the cells' characters; mode 2 adds the number and
// capital signs.
#pragma once

#include <cstdint>
#include <optional>

namespace zorave::console {

class BrailleKeys {
 public:
  // The chord's value for "no character at all".
  static constexpr uint8_t kNothing = 254;

  int mode() const { return mode_; }
  bool on() const { return mode_ == 1 || mode_ == 2; }
  void set_mode(int mode) { mode_ = mode; }
  // Forgets the chord, the held keys and the signs.
  void reset();
  void clear_signs();

  // A key pressed: true when it is a braille key, which joins the chord.
  bool press(uint16_t key);
  // A letter or the space bar released: when it was the last braille key
  // held, the chord's character (kNothing when it types none).
  std::optional<uint8_t> release(uint16_t key);

 private:
  uint8_t cell_character(uint8_t chord);
  uint8_t apply_signs(uint8_t character);

  int mode_ = 0;
  uint8_t chord_ = 0;
  uint8_t held_ = 0;
  bool capital_once_ = false;
  bool capital_lock_ = false;
  bool number_mode_ = false;
};

// The character of a braille cell (dot 1 = bit 0 ... dot 6 = bit 5).
uint8_t braille_cell(uint8_t dots);

}  // namespace zorave::console
