// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/posix_shell.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/encoding.h"

// Starts programs without waiting for them to finish. Each open first collects earlier children
// that have ended, then converts the name and arguments to UTF-8, prepares a SpawnSetup and
// records the new process id. The list of ids is what reap_ended works through, both there and in
// the destructor.
extern char** environ;

namespace zorave::platform {
namespace {

// The attributes and file actions of one spawn, released on every path.
class SpawnSetup {
 public:
  explicit SpawnSetup(bool discard_errors) {
    ready_ = posix_spawnattr_init(&attributes_) == 0;
    if (!ready_) return;
    actions_ready_ = posix_spawn_file_actions_init(&actions_) == 0;
    ready_ = actions_ready_ && configure(discard_errors) == 0;
  }
  ~SpawnSetup() {
    if (actions_ready_) posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  bool ready() const { return ready_; }
  const posix_spawnattr_t* attributes() const { return &attributes_; }
  const posix_spawn_file_actions_t* actions() const { return &actions_; }

 private:
  int configure(bool discard_errors) {
    // Blocked and ignored signals pass through exec, so the child gets an empty mask and default
    // handling instead of this program's.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigfillset(&defaults);
    const short flags = POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    // Each call returns zero or an error number; joined by OR, they give zero only if all
    // succeeded, and otherwise no meaningful error number.
    int failed = posix_spawnattr_setflags(&attributes_, flags);
    failed |= posix_spawnattr_setpgroup(&attributes_, 0);
    failed |= posix_spawnattr_setsigmask(&attributes_, &none);
    failed |= posix_spawnattr_setsigdefault(&attributes_, &defaults);
    failed |= posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    failed |= posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (discard_errors) {
      failed |=
          posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    return failed;
  }

  posix_spawnattr_t attributes_{};
  posix_spawn_file_actions_t actions_{};
  bool ready_ = false;
  bool actions_ready_ = false;
};

void report_failure(const std::string& program, int error) {
  std::fprintf(stderr, "%s: cannot start %s: %s\n", program_invocation_short_name, program.c_str(),
               std::strerror(error));
}

}  // namespace

// Does not block: children still running are left to run on.
PosixShell::~PosixShell() {
  reap_ended();
}

bool PosixShell::open(const std::string& program, const std::vector<std::string>& arguments) {
  reap_ended();
  const std::string name = cp1252_to_utf8(program);
  if (name.empty()) {
    report_failure(name, ENOENT);
    return false;
  }
  std::vector<std::string> texts{name};
  for (const std::string& argument : arguments) texts.push_back(cp1252_to_utf8(argument));
  // The pointers lead into the strings of texts, which must stay unchanged until the spawn; a null
  // pointer ends the list.
  std::vector<char*> vector;
  for (std::string& text : texts) vector.push_back(text.data());
  vector.push_back(nullptr);

  SpawnSetup setup(child_errors_ == ChildErrors::kDiscarded);
  if (!setup.ready()) {
    report_failure(name, errno != 0 ? errno : EINVAL);
    return false;
  }
  pid_t child = 0;
  // The error comes back as the result, not through errno. A name without a slash is searched for
  // in PATH.
  const int error = posix_spawnp(&child, name.c_str(), setup.actions(), setup.attributes(),
                                 vector.data(), environ);
  if (error != 0) {
    report_failure(name, error);
    return false;
  }
  started_.push_back(child);
  return true;
}

void PosixShell::reap_ended() {
  std::erase_if(started_, [](pid_t child) {
    int status = 0;
    // With WNOHANG a child still running gives 0 and stays listed; its own id means it was just
    // reaped, and ECHILD that there is nothing left to wait for.
    const pid_t result = ::waitpid(child, &status, WNOHANG);
    return result == child || (result < 0 && errno == ECHILD);
  });
}

}  // namespace zorave::platform
