// SPDX-License-Identifier: GPL-3.0-or-later
// Writing to a peer that has gone (a program that no longer reads, a
// server that has closed its socket) must not end this program: while one of
// these lives, SIGPIPE is held back on this thread, and one raised meanwhile
// is taken away before the signal is let through again.
#pragma once

#include <pthread.h>
#include <signal.h>
#include <time.h>

namespace zorave::platform {

class HeldPipeSignal {
 public:
  HeldPipeSignal() {
    const sigset_t pipe_signal = only_pipe_signal();
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous_);
  }
  ~HeldPipeSignal() {
    const sigset_t pipe_signal = only_pipe_signal();
    const timespec none{0, 0};
    while (sigtimedwait(&pipe_signal, nullptr, &none) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  HeldPipeSignal(const HeldPipeSignal&) = delete;
  HeldPipeSignal& operator=(const HeldPipeSignal&) = delete;

 private:
  static sigset_t only_pipe_signal() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    return set;
  }
  sigset_t previous_{};
};

}  // namespace zorave::platform
