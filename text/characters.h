// SPDX-License-Identifier: GPL-3.0-or-later
// Character classes and letter case of the system's single-byte text
// (Windows-1252). Every test is a byte test. The sets that differ from one
// user to the next (what the spoken text, the line editor, the screen review
// or the translator take for a letter, a consonant or a word character) are
// named here, each as its users define it, so that no module writes its own.
// A leaf: it depends on nothing of the system.
#pragma once

#include <string>
#include <string_view>

namespace zorave::text {

constexpr unsigned char byte_of(char c) {
  return static_cast<unsigned char>(c);
}

// Codes 128 to 255: accented letters, signs and symbols beyond ASCII.
constexpr bool is_high(char c) {
  return byte_of(c) >= 128;
}

constexpr bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

constexpr bool is_upper_ascii(char c) {
  return c >= 'A' && c <= 'Z';
}

constexpr bool is_lower_ascii(char c) {
  return c >= 'a' && c <= 'z';
}

// The 52 ASCII letters.
constexpr bool is_ascii_letter(char c) {
  return is_upper_ascii(c) || is_lower_ascii(c);
}

// Control codes: 0 to 31 and 127.
constexpr bool is_control(char c) {
  return byte_of(c) < 0x20 || byte_of(c) == 0x7F;
}

// a to z become A to Z; every other byte stays.
constexpr char to_upper_ascii(char c) {
  return is_lower_ascii(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

// A to Z become a to z; every other byte stays.
constexpr char to_lower_ascii(char c) {
  return is_upper_ascii(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

// The upper case of the spoken text: a to z become A to Z, and codes 224 to
// 255 lose 32 (the accented small letters become their capitals; the
// division sign and y with diaeresis, which have no capital there, move
// along with them).
constexpr char to_upper_spoken(char c) {
  return is_lower_ascii(c) || byte_of(c) >= 224 ? static_cast<char>(byte_of(c) - 32) : c;
}

inline std::string upper_spoken(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = to_upper_spoken(c);
  return upper;
}

inline std::string lower_ascii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = to_lower_ascii(c);
  return lower;
}

// A E I O U a e i o u.
constexpr bool is_ascii_vowel(char c) {
  switch (to_lower_ascii(c)) {
    case 'a':
    case 'e':
    case 'i':
    case 'o':
    case 'u':
      return true;
    default:
      return false;
  }
}

// The marks of the accent notation, written after the plain vowel: acute
// "'", grave "`", circumflex "^", tilde "~" and the diaeresis '"'.
constexpr bool is_accent_mark(char c) {
  switch (c) {
    case '\'':
    case '`':
    case '^':
    case '~':
    case '"':
      return true;
    default:
      return false;
  }
}

// The ASCII letters and the letters of codes 192 to 255 (all of them but the
// multiplication and division signs).
constexpr bool is_latin_letter(char c) {
  return is_ascii_letter(c) || (byte_of(c) >= 0xC0 && byte_of(c) != 0xD7 && byte_of(c) != 0xF7);
}

// The letters of running text, as the spoken text and the line editor take
// them: the ASCII letters and every code from 128 to 255.
constexpr bool is_text_letter(char c) {
  return is_ascii_letter(c) || is_high(c);
}

// The word characters of the spoken text: its letters and the blank, so a
// run of words is taken whole.
constexpr bool is_text_word_character(char c) {
  return c == ' ' || is_text_letter(c);
}

// The line editor spells a word made only of these consonants (after
// upper-casing a to z); W and Y are not among them.
inline constexpr std::string_view kEditorConsonants = "BCDFGHJKLMNPQRSTVXZ";

constexpr bool is_editor_consonant(char c) {
  return kEditorConsonants.find(to_upper_ascii(c)) != std::string_view::npos;
}

// The accented letters of Portuguese text in both cases:
// à á â ã ç é ê í ñ ó ô õ ú and À Á Â Ã Ç É Ê Í Ñ Ó Ô Õ Ú.
inline constexpr std::string_view kAccentedLetters =
    "\xE0\xE1\xE2\xE3\xE7\xE9\xEA\xED\xF1\xF3\xF4\xF5\xFA"
    "\xC0\xC1\xC2\xC3\xC7\xC9\xCA\xCD\xD1\xD3\xD4\xD5\xDA";

// Screen review: a word is a run of ASCII letters, digits and accented
// letters; one made only of the spelling consonants (W and Y included, in
// either case) is spelled.
constexpr bool is_review_word_character(char c) {
  return is_ascii_letter(c) || is_digit(c) || kAccentedLetters.find(c) != std::string_view::npos;
}

inline constexpr std::string_view kSpellingConsonants = "BCDFGHJKLMNPQRSTVWXYZ";

constexpr bool is_spelling_consonant(char c) {
  return kSpellingConsonants.find(to_upper_ascii(c)) != std::string_view::npos;
}

// Lower case of any Windows-1252 letter (ASCII and the accented letters,
// the ligature and the letters with caron); other bytes unchanged.
constexpr char fold_case_cp1252(char c) {
  const unsigned char byte = byte_of(c);
  if (byte >= 'A' && byte <= 'Z') return static_cast<char>(byte + 0x20);
  // 0xC0..0xDE are capitals with their small letter 0x20 higher, except the
  // multiplication sign 0xD7.
  if (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7) return static_cast<char>(byte + 0x20);
  switch (byte) {
    case 0x8A:  // S with caron
    case 0x8C:  // ligature OE
    case 0x8E:  // Z with caron
      return static_cast<char>(byte + 0x10);
    case 0x9F:  // Y with diaeresis
      return static_cast<char>(0xFF);
    default:
      return c;
  }
}

// Equal texts when letters are compared without regard to case, as the
// system compares names of settings and of registry keys.
constexpr bool same_text_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (fold_case_cp1252(a[i]) != fold_case_cp1252(b[i])) return false;
  }
  return true;
}

}  // namespace zorave::text
