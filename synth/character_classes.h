// The character classes of the translator. Every test is a byte test on
// single-byte text; "either case" means the ASCII upper- and lower-case forms.
#pragma once

namespace zorave::synth {

constexpr unsigned char byte_of(char c) {
  return static_cast<unsigned char>(c);
}

constexpr bool is_upper_ascii(char c) {
  return c >= 'A' && c <= 'Z';
}

constexpr char to_upper_ascii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char to_lower_ascii(char c) {
  return is_upper_ascii(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool is_vowel(char c) {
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

constexpr bool is_letter(char c) {
  const char lower = to_lower_ascii(c);
  return lower >= 'a' && lower <= 'z';
}

// The 21 letters that are not vowels, either case (y and w included).
constexpr bool is_consonant(char c) {
  return is_letter(c) && !is_vowel(c);
}

constexpr bool is_accent_mark(char c) {
  return c == '"' || c == '\'' || c == '^' || c == '`' || c == '~';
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

constexpr bool is_stressed_vowel(char c) {
  return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U';
}

// The marker that stands for a character the translator has no spelling of.
inline constexpr char kUnknownCharacterMarker = '\x01';

}  // namespace zorave::synth
