// SPDX-License-Identifier: GPL-3.0-or-later
#include "mbrolavoice/voice_text.h"

namespace zorave::mbrolavoice {

namespace {
// À Á Â Ã Ç É Ê Ì Í Ñ Ó Ô Õ Ù Ú Ü, capitals (the small ones are 32 above).
constexpr std::string_view kAccentedCapitals =
    "\xC0\xC1\xC2\xC3\xC7\xC9\xCA\xCC\xCD\xD1\xD3\xD4\xD5\xD9\xDA\xDC";
}  // namespace

bool is_voice_letter(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  const unsigned b = byte_of(c);
  if (b < 192) return false;
  const char capital = b >= 224 ? static_cast<char>(b - 32) : c;
  return kAccentedCapitals.find(capital) != std::string_view::npos;
}

bool is_voice_consonant(char c) {
  const char u = upper_letter(c);
  if (u == '\xC7' || u == '\xD1') return true;
  if (u < 'B' || u > 'Z') return false;
  return u != 'E' && u != 'I' && u != 'O' && u != 'U';
}

}  // namespace zorave::mbrolavoice
