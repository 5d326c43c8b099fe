// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/term/terminal_clipboard.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>

#include "platform/encoding.h"

extern char** environ;

namespace zorave::platform {
namespace {

// A clipboard tool that takes longer than this is stopped: the program
// must not hang on a desktop that does not answer.
constexpr std::chrono::milliseconds kToolDeadline{3000};

bool set(const char* value) {
  return value != nullptr && *value != '\0';
}

// A pipe whose ends are closed in started programs; the end that stays in
// this program does not block.
struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) == 0) {
      read = ends[0];
      write = ends[1];
    }
  }
  ~Pipe() {
    close_read();
    close_write();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  void close_read() {
    if (read >= 0) ::close(read);
    read = -1;
  }
  void close_write() {
    if (write >= 0) ::close(write);
    write = -1;
  }
};

int remaining_ms(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Writes `text` to the tool's input, then closes it. A tool that ends
// before reading everything must not end this program with SIGPIPE: the
// signal is blocked while writing, and one it raised is taken back.
void feed_tool(Pipe& input, std::string_view text, std::chrono::steady_clock::time_point deadline) {
  sigset_t pipe_signal;
  sigset_t before;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
  sigset_t pending;
  sigpending(&pending);
  const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
  fcntl(input.write, F_SETFL, O_NONBLOCK);
  while (!text.empty()) {
    pollfd ready{input.write, POLLOUT, 0};
    if (::poll(&ready, 1, remaining_ms(deadline)) <= 0) break;
    const ssize_t written = ::write(input.write, text.data(), text.size());
    if (written < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (written <= 0) break;
    text.remove_prefix(static_cast<size_t>(written));
  }
  input.close_write();
  if (!was_pending) {
    const timespec no_wait{0, 0};
    sigtimedwait(&pipe_signal, nullptr, &no_wait);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// Reads the tool's output until it ends or the deadline passes; false when
// the deadline passed.
bool drain_tool(Pipe& output, std::string& text, std::chrono::steady_clock::time_point deadline) {
  char bytes[4096];
  for (;;) {
    pollfd ready{output.read, POLLIN, 0};
    const int got = ::poll(&ready, 1, remaining_ms(deadline));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    const ssize_t length = ::read(output.read, bytes, sizeof bytes);
    if (length < 0 && errno == EINTR) continue;
    if (length <= 0) return true;
    text.append(bytes, static_cast<size_t>(length));
  }
}

// The tool's exit code once it ended, or nothing when it could not be
// started or had to be stopped.
std::optional<int> wait_for(pid_t child, bool stop) {
  if (stop) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  if (stop || !WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

// Runs a tool with `input` on its standard input (or none) and its
// standard output into `output` (or nowhere).
std::optional<int> run_tool(const std::vector<std::string>& words,
                            std::optional<std::string_view> input, std::string* output) {
  if (words.empty()) return std::nullopt;
  Pipe in;
  Pipe out;
  if ((input && in.read < 0) || (output != nullptr && out.read < 0)) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input) {
    posix_spawn_file_actions_adddup2(&actions, in.read, STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  if (output != nullptr) {
    posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  // Nothing the tool says may land on the program's screen.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  const int started = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (started != 0) return std::nullopt;
  in.close_read();
  out.close_write();
  const auto deadline = std::chrono::steady_clock::now() + kToolDeadline;
  if (input) feed_tool(in, *input, deadline);
  const bool finished = output == nullptr || drain_tool(out, *output, deadline);
  return wait_for(child, !finished);
}

}  // namespace

std::optional<ClipboardTools> desktop_clipboard_tools(const char* wayland_display,
                                                      const char* display) {
  if (set(wayland_display)) return ClipboardTools{{"wl-copy"}, {"wl-paste", "--no-newline"}};
  if (set(display)) {
    return ClipboardTools{{"xclip", "-selection", "clipboard", "-in"},
                          {"xclip", "-selection", "clipboard", "-out"}};
  }
  return std::nullopt;
}

bool TerminalClipboard::copy(std::string_view text) {
  own_ = std::string(text);
  if (tools_ && run_tool(tools_->copy, cp1252_to_utf8(text), nullptr) != 0) {
    // The desktop's clipboard cannot be had: the program's own serves.
    tools_.reset();
  }
  return true;
}

std::optional<std::string> TerminalClipboard::text() {
  if (!tools_) return own_;
  std::string utf8;
  const std::optional<int> code = run_tool(tools_->paste, std::nullopt, &utf8);
  if (!code) {
    tools_.reset();
    return own_;
  }
  // A tool that fails with a running desktop has no text to give.
  return *code == 0 ? utf8_to_cp1252(utf8) : std::string();
}

}  // namespace zorave::platform
