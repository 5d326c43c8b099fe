// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/win32_event_queue.h"

#include <windows.h>

namespace zorave::platform {

Win32EventQueue::Win32EventQueue() : posted_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}

Win32EventQueue::~Win32EventQueue() {
  if (posted_ != nullptr) CloseHandle(posted_);
}

bool Win32EventQueue::peek(Message& out) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (messages_.empty()) return false;
  out = messages_.front();
  messages_.pop_front();
  return true;
}

void Win32EventQueue::wait() {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!messages_.empty()) return;
    }
    // The event stays signalled until a wait consumes it, so a post between the unlock above and
    // this call is not lost. A signal left over from a message already taken only causes one more
    // turn of the loop.
    WaitForSingleObject(posted_, INFINITE);
  }
}

void Win32EventQueue::post(const Message& message) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back(message);
  }
  SetEvent(posted_);
}

}  // namespace zorave::platform
