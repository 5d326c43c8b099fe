// SPDX-License-Identifier: GPL-3.0-or-later
// The console window as other Windows services reach it: its window handle,
// to which a service has the system send its notifications (the wave-out
// device's MM_WOM_DONE, say), and the hooks that receive window messages
// of a given number inside the window's message handling. A hook stays
// registered whether or not the window exists; the window is made by the
// console's first output, so a service asks for the handle when it needs
// it, not before.
#pragma once

#include <windows.h>

#include <functional>

namespace zorave::platform {

class Win32ConsoleHandle {
 public:
  // A hook answers the message with its result; it runs on the program's
  // thread, inside whatever wait of the program dispatches the message.
  using MessageHook = std::function<LRESULT(HWND window, WPARAM wparam, LPARAM lparam)>;

  virtual ~Win32ConsoleHandle() = default;
  // The console window, or nullptr while it does not exist.
  virtual HWND console_window() const = 0;
  // Registers `hook` for messages numbered `message` (an empty hook removes
  // it); a message without a hook gets the default handling.
  virtual void set_message_hook(UINT message, MessageHook hook) = 0;
};

}  // namespace zorave::platform
