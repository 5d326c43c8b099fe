// SPDX-License-Identifier: GPL-3.0-or-later
// The console window on Windows: a window of the registered class
// "ZrWinCrt" whose client area shows a bitmap of its own, the text grid.
// Runs of cells are drawn into the bitmap with TextOutA in the window font
// and copied to the screen at once (or, inside a paint, together at its
// end); WM_PAINT copies the part of the bitmap the system asks for, so the
// window shows its text again after being covered without the program's
// help. Pixel-copy scrolling moves the bitmap and the window's pixels
// (ScrollWindowEx). The caret is the system's; the magnifier stretches a
// copy of the bitmap over the client area.
//
// The window's keyboard, focus, mouse, close and destroy messages become
// the console's messages in the event queue it is given; messages that a
// hook was registered for go to the hook (the wave-out device's MM_WOM_DONE).
// Key-downs are not passed on to the default handling; system key-downs are,
// but for Left and Right, so that Alt+F4 closes the window and F10 reaches
// the system menu. Once the program detaches the window (destroy()), its
// messages get only the default handling.
#pragma once

#include <windows.h>

#include <map>
#include <optional>
#include <string>

#include "platform/events.h"
#include "platform/win32/win32_console_handle.h"
#include "platform/win32/win32_keys.h"
#include "platform/window.h"
#include "platform/window_paint.h"

namespace zorave::platform {

class Win32Window : public Window, public Win32ConsoleHandle {
 public:
  static constexpr const char* kClassName = "ZrWinCrt";

  // Registers the window class (once for the process).
  explicit Win32Window(EventQueue& events);
  ~Win32Window() override;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  void set_second_keys(SecondKeys keys) { keys_.set_second_keys(std::move(keys)); }

  DesktopMetrics desktop() override;
  bool create_font(const FontRequest& request) override;
  FontMetrics font_metrics() override;
  bool create(const std::string& title, Size size) override;
  void set_size_limits(Size smallest, Size largest) override;
  void show(ShowMode mode) override;
  void destroy() override;
  Rect window_rect() override;
  bool is_active() override;
  void set_title(const std::string& title) override;
  void beep() override;
  void draw_run(int x, int y, std::string_view chars, Rgb text, Rgb background) override;
  void fill(const Rect& area, Rgb colour) override;
  void scroll_up(const Rect& area, int distance) override;
  void invalidate(std::optional<Rect> area) override;
  Rect begin_paint() override;
  void end_paint() override;
  void show_caret(const Rect& bar) override;
  void remove_caret() override;
  void begin_magnifier() override;
  void show_magnified(const Rect& source) override;
  void end_magnifier() override;
  bool copy_to_clipboard(std::string_view text) override;
  std::optional<std::string> clipboard_text() override;

  HWND console_window() const override { return window_; }
  void set_message_hook(UINT message, MessageHook hook) override;

  // The colour of a pixel of the client area as drawn (for tests).
  Rgb pixel(int x, int y) const;

 private:
  static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  // A keyboard message: the console's key message, and whether the
  // default handling gets it too.
  bool on_key(UINT message, WPARAM wparam, LPARAM lparam);
  void on_paint();
  void on_min_max_info(MINMAXINFO& info) const;
  void post(MessageType type, LPARAM position = 0);
  // Shows `area` of the bitmap in the window (outside a paint).
  void present(const Rect& area);
  void drawn(const Rect& area);
  Rect client_area() const;
  HFONT drawing_font() const;
  void release_drawing();

  EventQueue& events_;
  Win32KeyTranslator keys_;
  WindowPaint paint_;
  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  // The bitmap the window shows, in a memory device context.
  HDC drawing_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_bitmap_ = nullptr;
  uint32_t* pixels_ = nullptr;
  Size bitmap_size_;
  // The magnifier's copy of the bitmap and the part of it shown.
  HDC magnifier_ = nullptr;
  HBITMAP magnified_ = nullptr;
  HGDIOBJ old_magnified_ = nullptr;
  Rect magnified_source_;
  Rect painted_;  // drawn since begin_paint()
  bool caret_ = false;
  Size caret_size_;
  Size smallest_;
  Size largest_;
  std::map<UINT, MessageHook> hooks_;
};

}  // namespace zorave::platform
