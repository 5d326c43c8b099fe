// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes a program reads from the key queue. A character key is its own
// byte (the control keys below are the characters they type); a function or
// cursor key is a zero byte followed by one of the extended codes, the PC
// keyboard's codes of the key with the modifiers held.
#pragma once

#include <array>
#include <cstdint>

namespace zorave::console::key_code {

// The byte before every extended code.
inline constexpr uint8_t kExtended = 0;

// Control characters.
inline constexpr uint8_t kCtrlC = 3;
inline constexpr uint8_t kCtrlD = 4;
inline constexpr uint8_t kBackspace = 8;
inline constexpr uint8_t kTab = 9;
inline constexpr uint8_t kCtrlEnter = 10;
inline constexpr uint8_t kCtrlK = 11;
inline constexpr uint8_t kCtrlL = 12;
inline constexpr uint8_t kEnter = 13;
inline constexpr uint8_t kCtrlS = 19;
inline constexpr uint8_t kCtrlU = 21;
inline constexpr uint8_t kCtrlV = 22;
inline constexpr uint8_t kCtrlY = 25;
inline constexpr uint8_t kEscape = 27;
inline constexpr uint8_t kCtrlBackslash = 28;
inline constexpr uint8_t kCtrlBackspace = 127;

// Extended codes of the function keys F1 to F12, alone or with Ctrl.
constexpr uint8_t function_key(int n) {
  return static_cast<uint8_t>(58 + n);
}
constexpr uint8_t ctrl_function_key(int n) {
  return static_cast<uint8_t>(93 + n);
}
inline constexpr uint8_t kF1 = function_key(1);
inline constexpr uint8_t kF4 = function_key(4);
inline constexpr uint8_t kF5 = function_key(5);
inline constexpr uint8_t kF6 = function_key(6);
inline constexpr uint8_t kF8 = function_key(8);
inline constexpr uint8_t kF12 = function_key(12);
inline constexpr uint8_t kCtrlF1 = ctrl_function_key(1);
inline constexpr uint8_t kCtrlF4 = ctrl_function_key(4);
inline constexpr uint8_t kCtrlF5 = ctrl_function_key(5);
inline constexpr uint8_t kCtrlF8 = ctrl_function_key(8);
inline constexpr uint8_t kCtrlF9 = ctrl_function_key(9);

// Extended codes of the cursor and editing keys.
inline constexpr uint8_t kHome = 71;
inline constexpr uint8_t kUp = 72;
inline constexpr uint8_t kPageUp = 73;
inline constexpr uint8_t kLeft = 75;
inline constexpr uint8_t kRight = 77;
inline constexpr uint8_t kEnd = 79;
inline constexpr uint8_t kDown = 80;
inline constexpr uint8_t kPageDown = 81;
inline constexpr uint8_t kInsert = 82;
inline constexpr uint8_t kDelete = 83;
inline constexpr uint8_t kCtrlUp = 113;
inline constexpr uint8_t kCtrlDown = 114;
inline constexpr uint8_t kCtrlLeft = 115;
inline constexpr uint8_t kCtrlRight = 116;
inline constexpr uint8_t kCtrlEnd = 117;
inline constexpr uint8_t kCtrlPageDown = 118;
inline constexpr uint8_t kCtrlHome = 119;
inline constexpr uint8_t kCtrlPageUp = 132;
inline constexpr uint8_t kShiftInsert = 254;
inline constexpr uint8_t kCtrlInsert = 255;

// Alt with a letter: the PC keyboard's scan code of the letter, A to Z.
inline constexpr std::array<uint8_t, 26> kAltLetters = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                        36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                        31, 20, 22, 47, 17, 45, 21, 44};
inline constexpr uint8_t kAltQ = kAltLetters['Q' - 'A'];
inline constexpr uint8_t kAltW = kAltLetters['W' - 'A'];
inline constexpr uint8_t kAltE = kAltLetters['E' - 'A'];
// Alt with a digit: 1 to 9 give 120 to 128, 0 gives 129.
constexpr uint8_t alt_digit(int digit) {
  return static_cast<uint8_t>(digit == 0 ? 129 : 119 + digit);
}
inline constexpr uint8_t kAltFirstDigit = alt_digit(1);
inline constexpr uint8_t kAltLastDigit = alt_digit(0);

// The code the line editor ends with for F1 with Alt held (the code that
// Ctrl+F11 has in the key queue).
inline constexpr uint8_t kAltF1 = ctrl_function_key(11);

}  // namespace zorave::console::key_code
