// The plain terminal mode: the console's text goes to standard output as a
// stream, and what is typed on standard input becomes key messages. A
// terminal is switched to reading key by key without its own echo (the
// console echoes), and is put back as it was when the program ends.
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

#include "platform/events.h"
#include "platform/window.h"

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
  void type_character(uint8_t character);

  EventQueue& events_;
  std::string pending_;
  bool after_carriage_return_ = false;
};

// Standard output as the console's window: the grid is not drawn, the text
// stream is written out in UTF-8.
class StreamWindow : public Window {
 public:
  bool create(const std::string&, int, int) override { return true; }
  // Ends a line left open, so that the shell's prompt starts on its own line.
  void destroy() override;
  void draw_run(int, int, std::string_view, uint8_t) override {}
  void invalidate() override {}
  void set_title(const std::string&) override {}
  void beep() override;
  void text_written(std::string_view bytes) override;

 private:
  bool line_open_ = false;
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
