#include "platform/term/terminal_mode.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace zorave::platform {
namespace {

// Keeps the title to give back, enters the alternate screen and hides the
// cursor until the program shows its caret.
constexpr char kEnterScreen[] = "\x1b[22;0t\x1b[?1049h\x1b[0m\x1b[2J\x1b[?25l";
// Plain colours, the cursor shown, the normal screen and the title back.
constexpr char kLeaveScreen[] = "\x1b[0m\x1b[?25h\x1b[?1049l\x1b[23;0t";

// Signals after which the terminal is put back before the program dies of
// them in the usual way.
constexpr std::array<int, 5> kFatalSignals = {SIGINT, SIGTERM, SIGQUIT, SIGSEGV, SIGABRT};

// The state a signal handler needs. Signal handlers cannot be given
// arguments, so this is the one place where it can live; it is written
// before the handlers are installed and only through async-signal-safe
// steps afterwards.
struct SavedTerminal {
  termios settings{};
  volatile sig_atomic_t settings_changed = 0;
  volatile sig_atomic_t screen_entered = 0;
  int signal_write = -1;
  std::array<struct sigaction, kFatalSignals.size()> previous{};
  bool claimed = false;
};
SavedTerminal g_terminal;

void write_all(const char* bytes, size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    length -= static_cast<size_t>(written);
  }
}

// Async-signal-safe: only write(2) and tcsetattr(3).
void restore_now() {
  if (g_terminal.screen_entered != 0) {
    g_terminal.screen_entered = 0;
    write_all(kLeaveScreen, sizeof kLeaveScreen - 1);
  }
  if (g_terminal.settings_changed != 0) {
    g_terminal.settings_changed = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &g_terminal.settings);
  }
}

extern "C" void restore_and_die(int signal_number) {
  const int saved_errno = errno;
  restore_now();
  for (size_t k = 0; k < kFatalSignals.size(); ++k) {
    // The handler that was there before (the default, or a sanitizer's
    // report) deals with the signal once this one returns.
    if (kFatalSignals[k] == signal_number)
      sigaction(signal_number, &g_terminal.previous[k], nullptr);
  }
  raise(signal_number);
  errno = saved_errno;
}

extern "C" void tell_program(int signal_number) {
  const int saved_errno = errno;
  const char byte = static_cast<char>(signal_number == SIGHUP ? TerminalSignal::kHangUp
                                                              : TerminalSignal::kResized);
  if (g_terminal.signal_write >= 0) {
    [[maybe_unused]] const ssize_t ignored = ::write(g_terminal.signal_write, &byte, 1);
  }
  errno = saved_errno;
}

extern "C" void restore_at_exit() {
  restore_now();
}

bool ignored(int signal_number) {
  struct sigaction current {};
  return sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

void install(int signal_number, void (*handler)(int), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, previous);
}

void install_handlers() {
  for (size_t k = 0; k < kFatalSignals.size(); ++k) {
    if (!ignored(kFatalSignals[k]))
      install(kFatalSignals[k], restore_and_die, &g_terminal.previous[k]);
  }
  if (!ignored(SIGHUP)) install(SIGHUP, tell_program, nullptr);
  install(SIGWINCH, tell_program, nullptr);
  std::atexit(restore_at_exit);
}

}  // namespace

TerminalMode::TerminalMode() {
  // One terminal, one owner: a second instance leaves the terminal alone.
  if (g_terminal.claimed) return;
  g_terminal.claimed = true;
  owner_ = true;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
    signal_read_ = ends[0];
    g_terminal.signal_write = ends[1];
  }
  const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &g_terminal.settings) == 0;
  install_handlers();
  if (!terminal) return;
  termios keys = g_terminal.settings;
  keys.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
  keys.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR | ISTRIP));
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &keys) == 0) g_terminal.settings_changed = 1;
}

TerminalMode::~TerminalMode() {
  if (!owner_) return;
  restore_now();
  const int signal_write = g_terminal.signal_write;
  g_terminal.signal_write = -1;
  if (signal_write >= 0) ::close(signal_write);
  if (signal_read_ >= 0) ::close(signal_read_);
  g_terminal.claimed = false;
}

void TerminalMode::enter_screen() {
  if (!owner_ || g_terminal.screen_entered != 0) return;
  write_all(kEnterScreen, sizeof kEnterScreen - 1);
  g_terminal.screen_entered = 1;
}

void TerminalMode::leave_screen() {
  if (!owner_ || g_terminal.screen_entered == 0) return;
  g_terminal.screen_entered = 0;
  write_all(kLeaveScreen, sizeof kLeaveScreen - 1);
}

void TerminalMode::restore() {
  if (owner_) restore_now();
}

}  // namespace zorave::platform
