// The plain terminal mode: what is typed on standard input becomes key
// messages. A terminal is switched to reading key by key without its own
// echo (the console draws what is typed), and is put back as it was when the
// program ends.
#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/events.h"

namespace zorave::platform {

// Turns bytes typed on standard input into key messages.
class InputDecoder {
 public:
  explicit InputDecoder(EventQueue& events) : events_(events) {}
  // Decodes what was read; incomplete UTF-8 or escape sequences at the end
  // wait for the next bytes.
  void feed(std::string_view bytes);
  // The input ended: a sequence still pending is typed as it stands.
  void finish();

 private:
  // Handles the pending bytes from the front; false when more are needed.
  bool take_one(bool at_end);
  void type_key(uint16_t key, int character);
  // A cursor or function key sequence, without its escape byte.
  void type_sequence(std::string_view sequence);
  void type_character(uint8_t character);

  EventQueue& events_;
  std::string pending_;
  bool after_carriage_return_ = false;
};

class TerminalMode {
 public:
  // Switches standard input to key-by-key reading without echo, when it is
  // a terminal.
  TerminalMode();
  ~TerminalMode() { restore(); }
  TerminalMode(const TerminalMode&) = delete;
  TerminalMode& operator=(const TerminalMode&) = delete;
  void restore();

 private:
  bool changed_ = false;
  termios saved_{};
};

}  // namespace zorave::platform
