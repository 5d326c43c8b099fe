// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/win32_event_queue.h"

#include <windows.h>

#include "platform/key_messages.h"

namespace zorave::platform {

Win32EventQueue::Win32EventQueue() : posted_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}

Win32EventQueue::~Win32EventQueue() {
  if (posted_ != nullptr) CloseHandle(posted_);
}

bool Win32EventQueue::take(Message& out) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (messages_.empty()) return false;
  out = messages_.front();
  messages_.pop_front();
  return true;
}

void Win32EventQueue::dispatch_window_messages() {
  MSG msg;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!messages_.empty()) return;
    }
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return;
    if (msg.message == WM_QUIT) {
      post(plain_message(MessageType::Quit));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

bool Win32EventQueue::peek(Message& out) {
  if (take(out)) return true;
  dispatch_window_messages();
  return take(out);
}

void Win32EventQueue::wait() {
  for (;;) {
    dispatch_window_messages();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!messages_.empty()) return;
    }
    // Wakes for a post, and for any window message that arrives; one that
    // is already waiting in the thread's queue counts as well.
    HANDLE posted = posted_;
    MsgWaitForMultipleObjectsEx(posted != nullptr ? 1 : 0, posted != nullptr ? &posted : nullptr,
                                INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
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
