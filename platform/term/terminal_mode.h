// The terminal's state while the program runs in it: standard input is read
// key by key without echo and without the terminal's own signal keys (Ctrl+C
// reaches the program as the byte 3), and the program draws on the
// terminal's alternate screen. Everything is put back as it was on every
// way out: the normal end, a quit, a signal, a crash.
#pragma once

#include <termios.h>

namespace zorave::platform {

// What the terminal tells the program through signals, read back from the
// descriptor that the signal handlers write to.
enum class TerminalSignal : char {
  kHangUp = 'h',   // the terminal was closed
  kResized = 'w',  // the terminal changed its size
};

class TerminalMode {
 public:
  // Switches standard input to key-by-key reading when it is a terminal,
  // and installs the signal handlers that put the terminal back.
  TerminalMode();
  ~TerminalMode();
  TerminalMode(const TerminalMode&) = delete;
  TerminalMode& operator=(const TerminalMode&) = delete;

  // The read end of the descriptor that carries TerminalSignal bytes (-1
  // when it could not be made).
  int signal_descriptor() const { return signal_read_; }

  // Enters the alternate screen (keeping the terminal's title to put back).
  void enter_screen();
  // Leaves the alternate screen, showing the cursor again.
  void leave_screen();
  // Puts the terminal back as it was; may be called more than once.
  void restore();

 private:
  int signal_read_ = -1;
  bool owner_ = false;
};

}  // namespace zorave::platform
