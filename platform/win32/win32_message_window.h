// SPDX-License-Identifier: GPL-3.0-or-later
// A message-only window (HWND_MESSAGE): never shown, it only takes the
// messages the system sends a service of ours, such as the wave-out
// device's MM_WOM_DONE. It belongs to the thread that makes it, whose
// message pump (the event queue's waits) dispatches those messages to the
// handler, on that thread.
#pragma once

#include <windows.h>

#include <functional>
#include <utility>

namespace zorave::platform {

class Win32MessageWindow {
 public:
  using Handler = std::function<void(WPARAM wparam, LPARAM lparam)>;

  // Hands every message numbered `message` to `handler`; every other gets
  // the default handling.
  Win32MessageWindow(UINT message, Handler handler);
  ~Win32MessageWindow();
  Win32MessageWindow(const Win32MessageWindow&) = delete;
  Win32MessageWindow& operator=(const Win32MessageWindow&) = delete;

  // The window, or nullptr when the system would not make it.
  HWND handle() const { return window_; }

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  UINT message_;
  Handler handler_;
  HWND window_ = nullptr;
};

}  // namespace zorave::platform
