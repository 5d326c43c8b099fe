// SPDX-License-Identifier: GPL-3.0-or-later
// Character classes and letter case of the voice's texts (Windows-1252).
#pragma once

#include <string>
#include <string_view>

namespace zorave::mbrolavoice {

constexpr unsigned byte_of(char c) {
  return static_cast<unsigned char>(c);
}

// Upper case by the locale's letter rules: a to z, and the small accented
// letters 224 to 254 except the division sign.
constexpr char upper_letter(char c) {
  const unsigned b = byte_of(c);
  if ((c >= 'a' && c <= 'z') || (b >= 224 && b <= 254 && b != 247))
    return static_cast<char>(b - 32);
  return c;
}

constexpr char lower_letter(char c) {
  const unsigned b = byte_of(c);
  if ((c >= 'A' && c <= 'Z') || (b >= 192 && b <= 222 && b != 215))
    return static_cast<char>(b + 32);
  return c;
}

inline std::string upper_text(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper_letter(c);
  return out;
}

inline std::string lower_text(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lower_letter(c);
  return out;
}

// Blanks and control characters (codes up to 32).
constexpr bool is_blank_or_control(char c) {
  return byte_of(c) <= 32;
}

inline std::string trimmed(std::string_view text) {
  size_t first = 0;
  size_t last = text.size();
  while (first < last && is_blank_or_control(text[first])) ++first;
  while (last > first && is_blank_or_control(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

constexpr bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The letters of the text expansion and the phrase analysis.
bool is_voice_letter(char c);
// Consonant letters: B to D, F to H, J to N, P to T, V to Z, Ç, Ñ (either case).
bool is_voice_consonant(char c);

}  // namespace zorave::mbrolavoice
