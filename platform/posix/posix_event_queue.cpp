// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/posix_event_queue.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace zorave::platform {

// Queues messages from several threads and wakes a thread sleeping in wait(). post() appends under
// mutex_, then writes a byte to a pipe that poll_inputs() watches beside the added descriptors.
// Input handlers run inside poll_inputs(), on the thread that calls peek() or wait(), and hand
// over what they read as messages. Only messages_ is guarded by mutex_; inputs_ is used without
// it.
PosixEventQueue::PosixEventQueue() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
    wake_read_ = ends[0];
    wake_write_ = ends[1];
  }
}

PosixEventQueue::~PosixEventQueue() {
  if (wake_read_ >= 0) ::close(wake_read_);
  if (wake_write_ >= 0) ::close(wake_write_);
}

void PosixEventQueue::add_input(int fd, InputHandler handler) {
  inputs_.push_back(Input{fd, std::move(handler)});
}

bool PosixEventQueue::has_messages() {
  std::lock_guard<std::mutex> lock(mutex_);
  return !messages_.empty();
}

bool PosixEventQueue::peek(Message& out) {
  // Must come before the lock: a handler may call post(), which takes the same non-recursive
  // mutex.
  poll_inputs(0);
  std::lock_guard<std::mutex> lock(mutex_);
  if (messages_.empty()) return false;
  out = messages_.front();
  messages_.pop_front();
  return true;
}

void PosixEventQueue::wait() {
  poll_inputs(0);
  while (!has_messages()) poll_inputs(-1);
}

void PosixEventQueue::post(const Message& message) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back(message);
  }
  // The message is queued before the byte is written, so a woken waiter finds it. A full pipe
  // refuses the byte, but the bytes already in it wake the reader just as well.
  if (wake_write_ >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t ignored = ::write(wake_write_, &byte, 1);
  }
}

void PosixEventQueue::poll_inputs(int timeout_ms) {
  std::vector<pollfd> fds;
  fds.push_back(pollfd{wake_read_, POLLIN, 0});
  for (const Input& input : inputs_) fds.push_back(pollfd{input.fd, POLLIN, 0});
  const int ready = ::poll(fds.data(), fds.size(), timeout_ms);
  if (ready <= 0) return;
  if (fds[0].revents != 0) {
    char drain[64];
    // The read end does not block, so the loop ends once the pipe is empty; a leftover byte would
    // make the next poll return at once.
    while (::read(wake_read_, drain, sizeof drain) > 0) {
    }
  }
  std::vector<Input> kept;
  for (size_t k = 1; k < fds.size(); ++k) {
    Input& input = inputs_[k - 1];
    // Any event counts, a hang-up or error too, so that the handler gets to see the end of its
    // input. Entry k belongs to inputs_[k - 1], since the pipe takes entry 0.
    if (fds[k].revents == 0 || input.handler()) kept.push_back(std::move(input));
  }
  inputs_ = std::move(kept);
}

}  // namespace zorave::platform
