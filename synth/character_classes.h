// SPDX-License-Identifier: GPL-3.0-or-later
// The character classes of the translator, over the shared ones of the
// system's text. Every test is a byte test on single-byte text; "either
// case" means the ASCII upper- and lower-case forms.
#pragma once

#include "text/characters.h"

namespace zorave::synth {

using text::byte_of;
using text::is_accent_mark;
using text::is_upper_ascii;
using text::to_lower_ascii;
using text::to_upper_ascii;

constexpr bool is_vowel(char c) {
  return text::is_ascii_vowel(c);
}

constexpr bool is_letter(char c) {
  return text::is_ascii_letter(c);
}

// The 21 letters that are not vowels, either case (y and w included).
constexpr bool is_consonant(char c) {
  return is_letter(c) && !is_vowel(c);
}

constexpr bool is_word_character(char c) {
  return is_letter(c) || is_accent_mark(c);
}

constexpr bool is_punctuation(char c) {
  switch (c) {
    case ' ':
    case '!':
    case ',':
    case '.':
    case ':':
    case ';':
    case '?':
      return true;
    default:
      return false;
  }
}

constexpr bool is_g_or_q(char c) {
  return c == 'g' || c == 'q';
}

constexpr bool is_a_or_o(char c) {
  return c == 'A' || c == 'O' || c == 'a' || c == 'o';
}

constexpr bool is_e_or_i(char c) {
  return c == 'E' || c == 'I' || c == 'e' || c == 'i';
}

// An accent mark that sets a word's stress itself, so that the stress scan
// leaves the word alone: every mark but the diaeresis.
constexpr bool is_stress_accent(char c) {
  return is_accent_mark(c) && c != '"';
}

constexpr bool is_stressed_vowel(char c) {
  return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U';
}

// The marker that stands for a character the translator has no spelling of.
inline constexpr char kUnknownCharacterMarker = '\x01';

}  // namespace zorave::synth
