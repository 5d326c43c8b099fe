// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/term/terminal_mode.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/posix/standard_directories.h"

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
  // Standard error while the screen is on: the program's own kept aside,
  // the log standing in for it, the log's size before, and the line that
  // names the log at the end.
  volatile sig_atomic_t saved_error = -1;
  int log = -1;
  off_t log_start = 0;
  std::array<char, 4352> notice{};
  size_t notice_length = 0;
};
SavedTerminal g_terminal;

void write_all(int fd, const char* bytes, size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(fd, bytes, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    length -= static_cast<size_t>(written);
  }
}

// Makes the directories above `path`, private to the user as state
// directories are.
void make_parent_directories(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    ::mkdir(path.substr(0, slash).c_str(), 0700);
  }
}

void set_notice(const std::string& path) {
  const std::string line = std::string(program_invocation_short_name) +
                           ": messages written while the screen was on are in " + path + "\n";
  g_terminal.notice_length = std::min(line.size(), g_terminal.notice.size());
  std::memcpy(g_terminal.notice.data(), line.data(), g_terminal.notice_length);
}

// The log keeps the messages of the latest run: when a run first sends
// standard error there, what earlier runs wrote is dropped, unless another
// run is writing to the log at that moment (it holds a shared lock on it
// while its screen is on), whose messages stay. Later screens of the same
// run add to the log, so nothing the run itself wrote is lost.
int open_log(const std::string& path, bool first_of_run) {
  const int log = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (log < 0) return log;
  if (first_of_run && ::flock(log, LOCK_EX | LOCK_NB) == 0) {
    [[maybe_unused]] const int ignored = ::ftruncate(log, 0);
  }
  ::flock(log, LOCK_SH | LOCK_NB);
  return log;
}

// Standard error goes to the log; when the log cannot be made, it stays
// where it is. True when it went there.
bool send_errors_to_log(const std::string& path, bool first_of_run) {
  if (path.empty() || !isatty(STDERR_FILENO) || g_terminal.saved_error >= 0) return false;
  make_parent_directories(path);
  const int log = open_log(path, first_of_run);
  if (log < 0) return false;
  struct stat status {};
  const int saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (saved < 0 || ::fstat(log, &status) != 0) {
    if (saved >= 0) ::close(saved);
    ::close(log);
    return false;
  }
  set_notice(path);
  g_terminal.log = log;
  g_terminal.log_start = status.st_size;
  g_terminal.saved_error = saved;
  std::fflush(stderr);
  ::dup2(log, STDERR_FILENO);
  return true;
}

// Async-signal-safe: standard error is the program's own again, and says
// where the log is when anything went there.
void restore_error_output() {
  const int saved = g_terminal.saved_error;
  if (saved < 0) return;
  g_terminal.saved_error = -1;
  struct stat status {};
  const bool written =
      ::fstat(g_terminal.log, &status) == 0 && status.st_size > g_terminal.log_start;
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  ::close(g_terminal.log);
  g_terminal.log = -1;
  if (written) write_all(STDERR_FILENO, g_terminal.notice.data(), g_terminal.notice_length);
}

// Async-signal-safe: only write(2), fstat(2), dup2(2), close(2) and
// tcsetattr(3).
void restore_now() {
  if (g_terminal.screen_entered != 0) {
    g_terminal.screen_entered = 0;
    write_all(STDOUT_FILENO, kLeaveScreen, sizeof kLeaveScreen - 1);
  }
  restore_error_output();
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

std::string terminal_log_path(const char* state_home, const char* home, std::string_view program) {
  const std::string directory = user_base_directory(state_home, home, ".local/state");
  if (directory.empty()) return directory;
  return directory + "/zorave/" + std::string(program) + ".log";
}

TerminalMode::TerminalMode(std::string error_log) : error_log_(std::move(error_log)) {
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
  write_all(STDOUT_FILENO, kEnterScreen, sizeof kEnterScreen - 1);
  g_terminal.screen_entered = 1;
  if (send_errors_to_log(error_log_, !log_begun_)) log_begun_ = true;
}

void TerminalMode::leave_screen() {
  if (!owner_ || g_terminal.screen_entered == 0) return;
  g_terminal.screen_entered = 0;
  write_all(STDOUT_FILENO, kLeaveScreen, sizeof kLeaveScreen - 1);
  restore_error_output();
}

void TerminalMode::restore() {
  if (owner_) restore_now();
}

}  // namespace zorave::platform
