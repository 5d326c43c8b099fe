// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/encoding.h"

#include <array>

namespace zorave::platform {
namespace {

// Code points of bytes 0x80..0x9F; the five unassigned bytes keep the C1
// control of the same number so that every byte converts both ways.
constexpr std::array<uint16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

uint32_t code_point_of(unsigned char byte) {
  // Only 0x80 to 0x9F goes through the table: 0x80 gives 0x20AC, while 0xE9 is its own code point,
  // U+00E9.
  if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
  return byte;
}

// Three bytes are the longest form written, which is enough for table values up to 0x2122. 0x20AC
// takes the last branch and becomes E2 82 AC.
void append_utf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes one UTF-8 sequence at `text[i]`; returns its length, 0 if invalid.
size_t decode_utf8(std::string_view text, size_t i, uint32_t& cp) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  size_t length = 0;
  uint32_t min = 0;
  // Leads start at 0xC2 because 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only
  // begin overlong forms.
  if (lead >= 0xC2 && lead < 0xE0) {
    length = 2, cp = lead & 0x1Fu, min = 0x80;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    length = 3, cp = lead & 0x0Fu, min = 0x800;
  } else if (lead >= 0xF0 && lead < 0xF5) {
    length = 4, cp = lead & 0x07u, min = 0x10000;
  } else {
    return 0;
  }
  // Must come before the loop, which reads `length - 1` bytes past the lead without checking the
  // end again.
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3Fu);
  }
  // `min` refuses overlong forms: E0 80 80 decodes to 0, below 0x800. Surrogates and values past
  // 0x10FFFF are refused too.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return 0;
  return length;
}

}  // namespace

int cp1252_from_code_point(uint32_t code_point) {
  if (code_point < 0x80 || (code_point >= 0xA0 && code_point < 0x100)) {
    return static_cast<int>(code_point);
  }
  // The index is the byte's distance from 0x80, so 0x20AC at index 0 gives 0x80. 0x81 is found at
  // index 1, but 0x82 is not in the table and gives -1.
  for (size_t k = 0; k < kHigh.size(); ++k) {
    if (kHigh[k] == code_point) return static_cast<int>(0x80 + k);
  }
  return -1;
}

std::string cp1252_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (char c : text) append_utf8(out, code_point_of(static_cast<unsigned char>(c)));
  return out;
}

std::string utf8_to_cp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    uint32_t cp = 0;
    const size_t length = decode_utf8(text, i, cp);
    if (length == 0) {
      // Only the lead is consumed, so the bytes after it are tried afresh: E9 20 stays E9 and a
      // space.
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    const int mapped = cp1252_from_code_point(cp);
    // The test for -1 comes before the cast, which would otherwise turn it into byte 0xFF.
    out.push_back(mapped < 0 ? '?' : static_cast<char>(mapped));
    i += length;
  }
  return out;
}

}  // namespace zorave::platform
