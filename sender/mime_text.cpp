// SPDX-License-Identifier: GPL-3.0-or-later
#include "sender/mime_text.h"

#include <algorithm>

namespace zorave::sender {
namespace {

constexpr size_t kLongestLine = 998;
constexpr size_t kLongestEncodedWord = 75;
constexpr size_t kLongestEncodedLine = 76;
constexpr char kHex[] = "0123456789ABCDEF";

// The length of the UTF-8 sequence that `lead` starts, or 0 when it starts
// none.
size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool valid_utf8(std::string_view bytes) {
  for (size_t at = 0; at < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const size_t length = sequence_length(lead);
    if (length == 0 || at + length > bytes.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(bytes[at + k]) & 0xC0) != 0x80) return false;
    }
    const auto second = static_cast<unsigned char>(length > 1 ? bytes[at + 1] : 0);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
      return false;
    at += length;
  }
  return true;
}

void append_hex(std::string& out, unsigned char byte) {
  out += '=';
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

// One character of a header text in the Q encoding of an encoded word
// that stands where a phrase may.
std::string q_encoded(std::string_view character) {
  std::string out;
  for (const char c : character) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == ' ') {
      out += '_';
    } else if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
               (byte >= '0' && byte <= '9') ||
               std::string_view("!*+-/").find(c) != std::string_view::npos) {
      out += c;
    } else {
      append_hex(out, byte);
    }
  }
  return out;
}

// The characters of `text`: UTF-8 sequences whole, single bytes otherwise.
size_t character_length(std::string_view text, size_t at, bool utf8) {
  if (!utf8) return 1;
  return std::max<size_t>(1, sequence_length(static_cast<unsigned char>(text[at])));
}

std::string encoded_words(std::string_view text) {
  const std::string_view charset = charset_of(text);
  const bool utf8 = charset == "utf-8";
  std::string start = "=?";
  start.append(charset).append("?Q?");
  const size_t room = kLongestEncodedWord - start.size() - 2;
  std::string out;
  std::string word;
  const auto finish_word = [&] {
    if (!out.empty()) out += "\r\n ";
    out += start + word + "?=";
    word.clear();
  };
  for (size_t at = 0; at < text.size();) {
    const size_t length = std::min(character_length(text, at, utf8), text.size() - at);
    const std::string piece = q_encoded(text.substr(at, length));
    if (word.size() + piece.size() > room) finish_word();
    word += piece;
    at += length;
  }
  if (!word.empty() || out.empty()) finish_word();
  return out;
}

}  // namespace

bool is_ascii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string_view charset_of(std::string_view bytes) {
  return !is_ascii(bytes) && valid_utf8(bytes) ? "utf-8" : "windows-1252";
}

std::string header_text(std::string_view name, std::string_view text) {
  if (is_ascii(text) && name.size() + 2 + text.size() <= kLongestLine) return std::string(text);
  return encoded_words(text);
}

std::string mailbox_text(std::string_view value) {
  const size_t close = value.rfind("\" <");
  if (value.size() < 2 || value.front() != '"' || close == std::string_view::npos || close == 0)
    return std::string(value);
  const std::string_view name = value.substr(1, close - 1);
  if (is_ascii(name)) return std::string(value);
  return encoded_words(name) + std::string(value.substr(close + 1));
}

bool needs_quoted_printable(std::string_view body) {
  size_t line_start = 0;
  for (size_t at = 0; at < body.size(); ++at) {
    const char c = body[at];
    if (c == '\0') return true;
    if (c == '\r' && (at + 1 >= body.size() || body[at + 1] != '\n')) return true;
    if (c == '\n') {
      if (at - line_start > kLongestLine + 1) return true;
      line_start = at + 1;
    }
  }
  return body.size() - line_start > kLongestLine;
}

std::string quoted_printable(std::string_view body) {
  std::string out;
  out.reserve(body.size() + body.size() / 8);
  size_t line_length = 0;
  const auto put = [&](std::string_view piece) {
    if (line_length + piece.size() > kLongestEncodedLine - 1) {
      out += "=\r\n";
      line_length = 0;
    }
    out += piece;
    line_length += piece.size();
  };
  for (size_t at = 0; at < body.size(); ++at) {
    const auto byte = static_cast<unsigned char>(body[at]);
    if (byte == '\r' && at + 1 < body.size() && body[at + 1] == '\n') {
      out += "\r\n";
      line_length = 0;
      ++at;
      continue;
    }
    const bool line_ends = at + 1 >= body.size() || body[at + 1] == '\r';
    const bool literal =
        (byte >= 33 && byte <= 126 && byte != '=') || ((byte == ' ' || byte == '\t') && !line_ends);
    std::string piece;
    if (literal) {
      piece = static_cast<char>(byte);
    } else {
      append_hex(piece, byte);
    }
    put(piece);
  }
  return out;
}

}  // namespace zorave::sender
