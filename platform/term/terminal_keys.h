// SPDX-License-Identifier: GPL-3.0-or-later
// The keys of a text terminal: the bytes it sends for what is typed become
// the key-down and character messages a desktop window gives for the same
// keys. Text arrives as UTF-8; cursor, editing and function keys arrive as
// escape sequences in the forms of xterm, the VT220 and the Linux console.
// A terminal has no Break key (Pause sends nothing, and Ctrl+C is the
// editor's copy key): Ctrl+] stands for Ctrl+Break. The second
// combinations of the keys the desktop keeps (second_keys.h) come as the
// keys they stand for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/events.h"
#include "platform/second_keys.h"

namespace zorave::platform {

class TerminalKeyDecoder {
 public:
  explicit TerminalKeyDecoder(EventQueue& events) : events_(events) {}

  // The second combinations of the keys the desktop keeps for itself.
  void set_second_keys(SecondKeys keys) { second_keys_ = std::move(keys); }

  // Decodes what was read. An escape sequence or a UTF-8 character that
  // is not complete yet waits for the next bytes.
  void feed(std::string_view bytes);
  // True while the bytes held begin with an escape byte: whether it is the
  // Escape key, Alt with a key, or the start of a sequence depends on what
  // follows soon after it.
  bool awaiting_more() const { return !pending_.empty() && pending_[0] == '\x1b'; }
  // Nothing more came in time, or the input ended: the bytes held are
  // decided as they stand (a lone escape byte is the Escape key; a
  // sequence cut short is dropped).
  void expire();

 private:
  // Decodes from the front of the bytes held; the number of bytes used, or
  // 0 when more are needed to decide.
  size_t take(bool complete);
  // In a sequence being dropped: 1 when the front byte belongs to it, else
  // 0 (and the sequence is over).
  size_t take_discarded();
  size_t take_escape(bool complete);
  // A sequence whose introducer ('[' or 'O') stands at `start`.
  size_t take_sequence(size_t start, bool complete, uint8_t extra_modifiers);
  size_t take_alt(bool complete);
  size_t take_text(bool complete);
  void type_control(uint8_t byte);

  void key_down(uint16_t code, uint8_t modifiers);
  void character(uint8_t code, uint8_t modifiers);
  // A character that Windows-1252 does not have.
  void untypable();

  EventQueue& events_;
  SecondKeys second_keys_;
  std::string pending_;
  bool after_carriage_return_ = false;
  // A sequence grew too long to be a key: its remaining bytes are dropped
  // as they come, up to its final byte.
  bool discarding_ = false;
};

}  // namespace zorave::platform
