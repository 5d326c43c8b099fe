// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the terminal key decoder: the input is what the terminal
// sends. The keys must not depend on how the bytes were split into reads:
// the input is decoded whole and again cut into reads at places the input
// itself picks, and both must give the same messages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "platform/term/terminal_keys.h"
#include "platform/virtual/virtual_clock.h"
#include "platform/virtual/virtual_events.h"

namespace {

using namespace zorave::platform;

struct Decoded {
  std::vector<Message> messages;
  bool awaiting_more = false;
};

// Feeds the reads one after the other, then lets the escape timeout pass.
Decoded decode(const std::vector<std::string_view>& reads) {
  VirtualClock clock({2000, 1, 1, 6, 0, 0, 0, 0});
  VirtualEvents events(clock);
  TerminalKeyDecoder decoder(events);
  for (std::string_view bytes : reads) decoder.feed(bytes);
  Decoded decoded;
  decoded.awaiting_more = decoder.awaiting_more();
  decoder.expire();
  if (decoder.awaiting_more()) std::abort();
  Message message;
  while (events.peek(message)) decoded.messages.push_back(message);
  return decoded;
}

bool same(const Message& a, const Message& b) {
  return a.type == b.type && a.code == b.code && a.modifiers == b.modifiers;
}

void check_messages(const std::vector<Message>& messages) {
  for (const Message& m : messages) {
    if (m.type != MessageType::KeyDown && m.type != MessageType::SysKeyDown &&
        m.type != MessageType::Char) {
      std::abort();
    }
    if (m.modifiers > (kShift | kCtrl | kAlt)) std::abort();
    // A character is one of the character set, or the mark of one outside it.
    if (m.type == MessageType::Char && m.code > 0xFF && m.code != kUntypable) std::abort();
  }
}

// Reads of 1 to 8 bytes, their lengths taken from the input's bytes.
std::vector<std::string_view> cut_into_reads(std::string_view bytes) {
  std::vector<std::string_view> reads;
  size_t at = 0;
  while (at < bytes.size()) {
    const size_t length = 1 + static_cast<uint8_t>(bytes[at]) % 8;
    reads.push_back(bytes.substr(at, length));
    at += length;
  }
  return reads;
}

}  // namespace

const std::vector<std::string>& fuzz_seeds() {
  static const std::vector<std::string> seeds = {
      "",
      "Reuni\xc3\xa3o\r\n\t\x7f\x08\x03\x1a",
      "\x1b[A\x1b[1;5C\x1bOP\x1b[24~\x1b[15;2~\x1b[[A\x1b[H\x1b[4~\x1bOF",
      "\x1b\x1b\x1bx\x1b\r\x1b\x7f\x1b\xc3\xa7x\x1b",
      "\x1b[<0;10;5Mx\x1b[?1;2cx\x1b[200~cola\x1b[201~\x1b[1;\r",
      "\x1b[" + std::string(100, '1') + "~x\xff\xfe\xc3",
  };
  return seeds;
}

// Introducers, parameters and finals of the sequences, and UTF-8 pieces.
const std::vector<std::string>& fuzz_words() {
  static const std::vector<std::string> words = {
      "\x1b", "\x1b[", "\x1bO", "\x1b[[", ";",    "1;5", "~",    "A",    "P",
      "Z",    "[",     "\r",    "\n",     "\x7f", "2",   "\xc3", "\xa3", "\xe2\x82\xac"};
  return words;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Decoded whole = decode({bytes});
  check_messages(whole.messages);
  const Decoded pieces = decode(cut_into_reads(bytes));
  if (pieces.awaiting_more != whole.awaiting_more) std::abort();
  if (pieces.messages.size() != whole.messages.size()) std::abort();
  for (size_t i = 0; i < whole.messages.size(); ++i) {
    if (!same(whole.messages[i], pieces.messages[i])) std::abort();
  }
  return 0;
}
