// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's state while the program runs in it: standard input is read
// key by key without echo and without the terminal's own signal keys (Ctrl+C
// reaches the program as the byte 3), and the program draws on the
// terminal's alternate screen. While the screen is on, the program's
// standard error goes to a log file, so that messages of the program and of
// the libraries it uses do not write over the screen. Everything is put back
// as it was on every way out: the normal end, a quit, a signal, a crash.
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

namespace zorave::platform {

// Where a program's messages go while the screen is on (UTF-8):
// $XDG_STATE_HOME/zorave/PROGRAM.log, or ~/.local/state/zorave/PROGRAM.log
// when that is unset or not an absolute path; "" when neither is known.
std::string terminal_log_path(const char* state_home, const char* home, std::string_view program);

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
  // `error_log` (UTF-8) takes standard error while the screen is on, when
  // standard error is a terminal; it keeps the messages of the latest run
  // only. "" leaves standard error alone.
  explicit TerminalMode(std::string error_log = "");
  ~TerminalMode();
  TerminalMode(const TerminalMode&) = delete;
  TerminalMode& operator=(const TerminalMode&) = delete;

  // The read end of the descriptor that carries TerminalSignal bytes (-1
  // when it could not be made).
  int signal_descriptor() const { return signal_read_; }

  // Enters the alternate screen (keeping the terminal's title to put back)
  // and sends standard error to the log.
  void enter_screen();
  // Leaves the alternate screen, showing the cursor again; standard error is
  // the program's own again, and says where the log is when anything was
  // written to it.
  void leave_screen();
  // Puts the terminal back as it was; may be called more than once.
  void restore();

 private:
  std::string error_log_;
  // Whether this run has written to the log yet: the first time, the
  // messages of earlier runs are dropped from it.
  bool log_begun_ = false;
  int signal_read_ = -1;
  bool owner_ = false;
};

}  // namespace zorave::platform
