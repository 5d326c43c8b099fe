// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/posix_child_programs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/held_pipe_signal.h"

extern char** environ;

namespace zorave::platform {
namespace {

constexpr size_t kKeptOutput = 64 * 1024;

// A pipe whose ends close with it.
class Pipe {
 public:
  // Close-on-exec keeps the pipe's own descriptors out of the started program; the copies made by
  // dup2 lack the flag and survive. A program that inherited the write end of its own input would
  // never see that input end.
  Pipe() { ok_ = ::pipe2(ends_, O_CLOEXEC) == 0; }
  ~Pipe() {
    close_read();
    close_write();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  bool ok() const { return ok_; }
  int read_end() const { return ends_[0]; }
  int write_end() const { return ends_[1]; }
  void close_read() { close_end(0); }
  void close_write() { close_end(1); }

 private:
  void close_end(int which) {
    if (ends_[which] >= 0) ::close(ends_[which]);
    // The -1 makes a second close do nothing, so a descriptor number reused in the meantime is not
    // closed by mistake.
    ends_[which] = -1;
  }
  int ends_[2] = {-1, -1};
  bool ok_ = false;
};

// Feeds the input and gathers the output until the program closes its end.
void exchange(Pipe& to_child, Pipe& from_child, std::string_view input, std::string& output) {
  HeldPipeSignal held;
  ::fcntl(to_child.write_end(), F_SETFL, O_NONBLOCK);
  if (input.empty()) to_child.close_write();
  char buffer[16384];
  for (;;) {
    pollfd watched[2] = {{from_child.read_end(), POLLIN, 0}, {to_child.write_end(), POLLOUT, 0}};
    const nfds_t count = to_child.write_end() >= 0 ? 2 : 1;
    if (::poll(watched, count, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (count == 2 && watched[1].revents != 0) {
      const ssize_t wrote = ::write(to_child.write_end(), input.data(), input.size());
      if (wrote > 0) input.remove_prefix(static_cast<size_t>(wrote));
      if ((wrote < 0 && errno != EAGAIN && errno != EINTR) || input.empty()) {
        to_child.close_write();
      }
    }
    if (watched[0].revents != 0) {
      const ssize_t got = ::read(from_child.read_end(), buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return;
      const size_t room = kKeptOutput - std::min(kKeptOutput, output.size());
      output.append(buffer, std::min(room, static_cast<size_t>(got)));
    }
  }
}

}  // namespace

ChildOutcome PosixChildPrograms::run(const std::vector<std::string>& arguments,
                                     std::string_view input) {
  ChildOutcome outcome;
  // Without this check an empty list would leave only the null terminator as the program's name.
  if (arguments.empty() || arguments[0].empty()) {
    outcome.start_failure = std::strerror(ENOENT);
    return outcome;
  }
  Pipe to_child;
  Pipe from_child;
  if (!to_child.ok() || !from_child.ok()) {
    outcome.start_failure = std::strerror(errno);
    return outcome;
  }
  std::vector<std::string> texts = arguments;
  std::vector<char*> vector;
  // posix_spawnp wants writable char pointers, hence the copies. texts must not change from here
  // on, or the pointers would dangle.
  for (std::string& text : texts) vector.push_back(text.data());
  vector.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_child.read_end(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, from_child.write_end(), STDOUT_FILENO);
  // Errors share the output's pipe, so both arrive in one text in the order written.
  posix_spawn_file_actions_adddup2(&actions, from_child.write_end(), STDERR_FILENO);
  // The program starts with the signals' usual actions, whatever this one
  // chose to ignore.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigfillset(&defaults);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t child = 0;
  // The error is the return value, not errno. A name without a slash is looked up in PATH.
  const int error = posix_spawnp(&child, vector[0], &actions, &attributes, vector.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    outcome.start_failure = std::strerror(error);
    return outcome;
  }
  outcome.started = true;
  // The program's ends must be closed here too: while this process held the output's write end,
  // exchange() would never see the output end.
  to_child.close_read();
  from_child.close_write();
  // SIGPIPE is held back only in here, after the start, so the program does not inherit it
  // blocked.
  exchange(to_child, from_child, input, outcome.output);
  // exchange() can return with input left over; closing this end before the wait lets a program
  // still reading its input finish.
  to_child.close_write();
  from_child.close_read();
  int status = 0;
  // Waiting again after an interruption makes sure the status is filled in and the ended program
  // is reaped.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  outcome.exited = WIFEXITED(status);
  // 0 also stands for a program ended by a signal, so exit_code means something only when exited
  // is true.
  outcome.exit_code = outcome.exited ? WEXITSTATUS(status) : 0;
  outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return outcome;
}

}  // namespace zorave::platform
