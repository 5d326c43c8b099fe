// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/win32_message_window.h"

namespace zorave::platform {
namespace {

constexpr const char* kClassName = "ZrMessageWindow";

// The class is the process's; registering it a second time is harmless.
bool register_class(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.lpszClassName = kClassName;
  return RegisterClassA(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

Win32MessageWindow::Win32MessageWindow(UINT message, Handler handler)
    : message_(message), handler_(std::move(handler)) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  if (!register_class(instance, &Win32MessageWindow::procedure)) return;
  window_ =
      CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
}

Win32MessageWindow::~Win32MessageWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
}

LRESULT CALLBACK Win32MessageWindow::procedure(HWND window, UINT message, WPARAM wparam,
                                               LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lparam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32MessageWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self != nullptr && message == self->message_ && self->handler_) {
    self->handler_(wparam, lparam);
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace zorave::platform
