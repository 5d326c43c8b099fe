// SPDX-License-Identifier: GPL-3.0-or-later
#include "sender/transit_message.h"

#include <cstdint>
#include <cstdio>

#include "sender/mime_text.h"

namespace zorave::sender {
namespace {

// Builds the message text that goes out for a letter, and derives a repeatable Message-ID from the
// letter's name and bytes. transit_message checks the required headers, passes each kept one
// through outgoing_header, then adds the MIME headers and the body. It takes the id from its
// settings and does not call message_id itself. The first problem found ends the work and is
// reported in fault.
constexpr size_t kLongestHeaderLine = 998;

// 64-bit FNV-1a over the pieces, from `basis`.
uint64_t fnv1a(std::initializer_list<std::string_view> pieces, uint64_t basis) {
  uint64_t hash = basis;
  for (std::string_view piece : pieces) {
    for (const char c : piece) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 0x100000001B3ull;
    }
    // Closes each piece with a byte of its own, so that {"ab", "c"} and {"a", "bc"} feed different
    // sequences to the hash.
    hash ^= 0xFF;
    hash *= 0x100000001B3ull;
  }
  return hash;
}

bool named(const HeaderLine& line, std::string_view name) {
  if (line.name.size() != name.size()) return false;
  for (size_t k = 0; k < name.size(); ++k) {
    // Setting bit 0x20 folds ASCII letter case, so "DATE" matches "Date"; "-" already has that
    // bit.
    if ((line.name[k] | 0x20) != (name[k] | 0x20)) return false;
  }
  return true;
}

// The headers the sender adds itself; a letter's own are not repeated.
constexpr std::string_view kAddedHeaders[] = {"Message-ID", "MIME-Version", "Content-Type",
                                              "Content-Transfer-Encoding"};

bool is_added(const HeaderLine& line) {
  for (std::string_view name : kAddedHeaders) {
    if (named(line, name)) return true;
  }
  return false;
}

// One header as it goes out; sets `fault` when it cannot.
std::string outgoing_header(const HeaderLine& line, const TransitSettings& settings,
                            std::string& fault) {
  std::string value = line.value;
  if (named(line, "Date")) {
    const auto date = read_letter_date(value);
    if (!date) {
      fault = "its Date line (" + value + ") is not a date";
      return {};
    }
    value = internet_date(*date, settings.zone_offset(*date));
  } else if (named(line, "From")) {
    value = mailbox_text(value);
  } else if (named(line, "Subject")) {
    value = header_text(line.name, value);
  }
  std::string text = line.name + ": " + value;
  // The limit holds for each line of a folded header, without its CR LF. When no CR LF is left,
  // end becomes text.size() and start passes it, which ends the loop.
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find("\r\n", start), text.size());
    if (end - start > kLongestHeaderLine) {
      fault = "its " + line.name + " line is longer than 998 bytes";
      return {};
    }
    start = end + 2;
  }
  return text + "\r\n";
}

}  // namespace

std::string message_id(std::string_view letter_name, std::string_view letter_bytes,
                       std::string_view sender) {
  const uint64_t first = fnv1a({letter_name, letter_bytes}, 0xCBF29CE484222325ull);
  // The swapped order and other basis give a second 64-bit value from the same input.
  const uint64_t second = fnv1a({letter_bytes, letter_name}, 0x84222325CBF29CE4ull);
  const size_t at = sender.rfind('@');
  std::string_view domain = at == std::string_view::npos ? "" : sender.substr(at + 1);
  // Reached both without an "@" and with nothing after the last one, as in "user@".
  if (domain.empty()) domain = "zrenvia.invalid";
  char hashes[40];
  std::snprintf(hashes, sizeof hashes, "%016llx.%016llx", static_cast<unsigned long long>(first),
                static_cast<unsigned long long>(second));
  std::string id = "<";
  id.append(hashes).append("@").append(domain).append(">");
  return id;
}

TransitMessage transit_message(const Letter& letter, const TransitSettings& settings) {
  TransitMessage message;
  for (std::string_view needed : {"Date", "From", "To"}) {
    if (letter.header(needed) == nullptr) {
      message.fault = "it has no ";
      message.fault.append(needed).append(" line");
      return message;
    }
  }
  std::string& text = message.text;
  text.reserve(letter.body.size() + 1024);
  for (const HeaderLine& line : letter.headers) {
    if (is_added(line)) continue;
    text += outgoing_header(line, settings, message.fault);
    // On a fault the text is left half built, so callers must look at fault first.
    if (!message.fault.empty()) return message;
  }
  // The body's own needs come first; eight_bit matters only for non-ASCII text. A plain ASCII body
  // that needs no quoting goes out labelled 8bit either way.
  message.quoted_printable =
      needs_quoted_printable(letter.body) || (!settings.eight_bit && !is_ascii(letter.body));
  text += "Message-ID: " + settings.message_id + "\r\n";
  text += "MIME-Version: 1.0\r\n";
  text.append("Content-Type: text/plain; charset=").append(charset_of(letter.body)).append("\r\n");
  text += message.quoted_printable ? "Content-Transfer-Encoding: quoted-printable\r\n"
                                   : "Content-Transfer-Encoding: 8bit\r\n";
  // The empty line that ends the headers; whatever follows is body.
  text += "\r\n";
  if (message.quoted_printable) {
    text += quoted_printable(letter.body);
  } else {
    text += letter.body;
  }
  return message;
}

}  // namespace zorave::sender
