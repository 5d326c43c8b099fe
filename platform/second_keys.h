// SPDX-License-Identifier: GPL-3.0-or-later
// Second combinations for the console's keys that a Linux desktop keeps
// for itself. Ctrl+Alt with F9, F11 and F12 switch virtual consoles there:
// the X server, Wayland compositors and the Linux console act on them and
// never hand them to a program, and a terminal never sees them. Each of the
// three gets a second combination that does reach the program; the
// platform delivers it to the console as the key it stands for, so the
// keyboard sees exactly what Ctrl+Alt with that key gives.
//
// The combinations are read from section [TECLADO] of the system copy of
// the settings file, each written as modifiers and a function key joined
// by "+" ("Shift+Alt+F9"):
//   REVISAOTELA     stands for Ctrl+Alt+F9 (the screen review)
//   MODOBRAILLE     stands for Ctrl+Alt+F11 (the next braille mode)
//   DESLIGABRAILLE  stands for Ctrl+Alt+F12 (braille off)
// A missing key, or a value that names no combination, gives the default
// (Shift+Alt with the same function key); an empty value gives none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile.h"

namespace zorave::platform {

// A key message's key code and modifiers.
struct KeyCombination {
  uint16_t code = 0;
  uint8_t modifiers = 0;
  bool operator==(const KeyCombination&) const = default;
};

// "Ctrl+Shift+F9" (modifiers Ctrl, Shift and Alt in any order and case,
// then F1 to F12); nothing for any other text.
std::optional<KeyCombination> parse_key_combination(std::string_view text);

class SecondKeys {
 public:
  // The default second combinations.
  SecondKeys();
  // The combinations the settings file `settings_file` names (a bare name
  // is the system copy).
  static SecondKeys read(Profile& profile, const std::string& settings_file);

  // The key that `pressed` stands for, or `pressed` itself.
  KeyCombination original_of(KeyCombination pressed) const;

 private:
  struct Pair {
    KeyCombination second;
    KeyCombination original;
  };
  std::vector<Pair> pairs_;
};

}  // namespace zorave::platform
