// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/win32_window.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>

namespace zorave::platform {
namespace {

RECT win32_rect(const Rect& r) {
  return RECT{r.left, r.top, r.right, r.bottom};
}

Rect rect_of(const RECT& r) {
  return Rect{r.left, r.top, r.right, r.bottom};
}

COLORREF colour_ref(Rgb colour) {
  return RGB(colour.red, colour.green, colour.blue);
}

HINSTANCE program_instance() {
  return GetModuleHandleA(nullptr);
}

void register_window_class() {
  static const bool registered = [] {
    WNDCLASSA window_class{};
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.hInstance = program_instance();
    window_class.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    window_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    window_class.lpszClassName = Win32Window::kClassName;
    return RegisterClassA(&window_class) != 0;
  }();
  static_cast<void>(registered);
}

// Every window of the class starts with the default procedure; the one a
// Win32Window makes gets the window's own from its creation parameters.
Win32Window* owner_of(HWND window) {
  return reinterpret_cast<Win32Window*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

}  // namespace

Win32Window::Win32Window(EventQueue& events) : events_(events), paint_(events) {
  register_window_class();
}

Win32Window::~Win32Window() {
  destroy();
  if (font_ != nullptr) DeleteObject(font_);
}

DesktopMetrics Win32Window::desktop() {
  DesktopMetrics desktop;
  desktop.screen = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT work{0, 0, desktop.screen.width, desktop.screen.height};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  desktop.work_area = rect_of(work);
  // The frame and caption as the window's style really adds them, so that
  // the client area holds the text grid exactly.
  RECT outer{0, 0, 0, 0};
  if (AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0)) {
    desktop.frame_width = outer.right;
    desktop.frame_height = outer.bottom;
    desktop.caption_height = -outer.top - outer.bottom;
  } else {
    desktop.frame_width = GetSystemMetrics(SM_CXFRAME);
    desktop.frame_height = GetSystemMetrics(SM_CYFRAME);
    desktop.caption_height = GetSystemMetrics(SM_CYCAPTION);
  }
  return desktop;
}

HFONT Win32Window::drawing_font() const {
  return font_ != nullptr ? font_ : static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT));
}

bool Win32Window::create_font(const FontRequest& request) {
  if (drawing_ != nullptr) SelectObject(drawing_, GetStockObject(SYSTEM_FIXED_FONT));
  if (font_ != nullptr) DeleteObject(font_);
  font_ = CreateFontA(request.height, request.width, 0, 0, request.weight, FALSE, FALSE, FALSE,
                      ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      DEFAULT_PITCH, request.face.c_str());
  return font_ != nullptr;
}

FontMetrics Win32Window::font_metrics() {
  FontMetrics metrics;
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return metrics;
  HGDIOBJ old = SelectObject(screen, drawing_font());
  TEXTMETRICA text{};
  if (GetTextMetricsA(screen, &text)) {
    metrics.average_width = text.tmAveCharWidth;
    metrics.height = text.tmHeight;
    metrics.external_leading = text.tmExternalLeading;
    metrics.ascent = text.tmAscent;
    metrics.overhang = text.tmOverhang;
  }
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  return metrics;
}

bool Win32Window::create(const std::string& title, Size size) {
  destroy();
  const int width = std::max(size.width, 1);
  const int height = std::max(size.height, 1);
  HDC screen = GetDC(nullptr);
  drawing_ = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = width;
  format.bmiHeader.biHeight = -height;  // top row first
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  bitmap_ = drawing_ != nullptr
                ? CreateDIBSection(drawing_, &format, DIB_RGB_COLORS, &bits, nullptr, 0)
                : nullptr;
  if (bitmap_ == nullptr) {
    release_drawing();
    return false;
  }
  pixels_ = static_cast<uint32_t*>(bits);
  bitmap_size_ = {width, height};
  old_bitmap_ = SelectObject(drawing_, bitmap_);
  std::memset(pixels_, 0, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  window_ =
      CreateWindowExA(0, kClassName, title.c_str(), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                      CW_USEDEFAULT, width, height, nullptr, nullptr, program_instance(), nullptr);
  if (window_ == nullptr) {
    release_drawing();
    return false;
  }
  SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&window_procedure));
  return true;
}

void Win32Window::release_drawing() {
  end_magnifier();
  if (drawing_ != nullptr) {
    if (old_bitmap_ != nullptr) SelectObject(drawing_, old_bitmap_);
    DeleteDC(drawing_);
  }
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
  drawing_ = nullptr;
  bitmap_ = nullptr;
  old_bitmap_ = nullptr;
  pixels_ = nullptr;
  bitmap_size_ = {};
  painted_ = {};
  paint_.reset();
}

void Win32Window::set_size_limits(Size smallest, Size largest) {
  smallest_ = smallest;
  largest_ = largest;
}

void Win32Window::show(ShowMode mode) {
  if (window_ == nullptr) return;
  ShowWindow(window_, mode == ShowMode::kMaximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
  UpdateWindow(window_);
}

void Win32Window::destroy() {
  if (window_ != nullptr) {
    remove_caret();
    HWND window = window_;
    // Detached first: the window's last messages are the default's, and its
    // destruction is not taken for one from outside.
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcA));
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    window_ = nullptr;
    DestroyWindow(window);
  }
  release_drawing();
}

Rect Win32Window::window_rect() {
  RECT r{};
  if (window_ == nullptr || !GetWindowRect(window_, &r)) return {};
  return rect_of(r);
}

bool Win32Window::is_active() {
  return window_ != nullptr && GetActiveWindow() == window_;
}

void Win32Window::set_title(const std::string& title) {
  if (window_ != nullptr) SetWindowTextA(window_, title.c_str());
}

void Win32Window::beep() {
  MessageBeep(MB_OK);
}

Rect Win32Window::client_area() const {
  RECT r{};
  if (window_ == nullptr || !GetClientRect(window_, &r)) return {};
  return rect_of(r);
}

void Win32Window::draw_run(int x, int y, std::string_view chars, Rgb text, Rgb background) {
  if (drawing_ == nullptr || chars.empty()) return;
  const int count = static_cast<int>(std::min<size_t>(chars.size(), 0x7FFF));
  SelectObject(drawing_, drawing_font());
  SetTextColor(drawing_, colour_ref(text));
  SetBkColor(drawing_, colour_ref(background));
  SetBkMode(drawing_, OPAQUE);
  TextOutA(drawing_, x, y, chars.data(), count);
  SIZE extent{0, 0};
  GetTextExtentPoint32A(drawing_, chars.data(), count, &extent);
  drawn({x, y, x + extent.cx, y + extent.cy});
}

void Win32Window::fill(const Rect& area, Rgb colour) {
  if (drawing_ == nullptr || area.empty()) return;
  HBRUSH brush = CreateSolidBrush(colour_ref(colour));
  const RECT r = win32_rect(area);
  FillRect(drawing_, &r, brush);
  DeleteObject(brush);
  drawn(area);
}

void Win32Window::scroll_up(const Rect& area, int distance) {
  if (drawing_ == nullptr || distance <= 0) return;
  // The pixels of `area` go `distance` rows up, as far as the top edge.
  const Rect whole{0, 0, bitmap_size_.width, bitmap_size_.height};
  const Rect source =
      intersect({area.left, std::max(area.top, distance), area.right, area.bottom}, whole);
  if (source.empty()) return;
  GdiFlush();
  for (int row = source.top; row < source.bottom; ++row) {
    const uint32_t* from = pixels_ + static_cast<size_t>(row) * bitmap_size_.width;
    uint32_t* to = pixels_ + static_cast<size_t>(row - distance) * bitmap_size_.width;
    std::memmove(to + source.left, from + source.left,
                 static_cast<size_t>(source.width()) * sizeof(uint32_t));
  }
  const Rect changed{source.left, source.top - distance, source.right, source.bottom};
  if (paint_.painting() || window_ == nullptr || magnifier_ != nullptr) return drawn(changed);
  // The window's own pixels move as well; what cannot be copied (a part
  // covered by another window) is painted from the bitmap.
  const RECT scrolled = win32_rect(changed);
  ScrollWindowEx(window_, 0, -distance, &scrolled, &scrolled, nullptr, nullptr, SW_INVALIDATE);
}

void Win32Window::drawn(const Rect& area) {
  if (paint_.painting()) {
    painted_ = unite(painted_, area);
    return;
  }
  present(area);
}

void Win32Window::present(const Rect& wanted) {
  if (window_ == nullptr || drawing_ == nullptr || magnifier_ != nullptr) return;
  const Rect area = intersect(wanted, {0, 0, bitmap_size_.width, bitmap_size_.height});
  if (area.empty()) return;
  HDC dc = GetDC(window_);
  if (dc == nullptr) return;
  if (caret_) HideCaret(window_);
  BitBlt(dc, area.left, area.top, area.width(), area.height(), drawing_, area.left, area.top,
         SRCCOPY);
  if (caret_) ShowCaret(window_);
  ReleaseDC(window_, dc);
}

void Win32Window::invalidate(std::optional<Rect> area) {
  if (window_ != nullptr) paint_.invalidate(area.value_or(client_area()));
}

// The text grid's cells under the area are all drawn by the paint; what
// lies outside the grid is black.
Rect Win32Window::begin_paint() {
  const Rect area = paint_.begin(client_area());
  if (drawing_ != nullptr && !area.empty()) {
    const RECT r = win32_rect(area);
    FillRect(drawing_, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  painted_ = area;
  return area;
}

void Win32Window::end_paint() {
  paint_.end();
  const Rect area = painted_;
  painted_ = {};
  if (!area.empty()) present(area);
}

void Win32Window::on_paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window_, &ps);
  if (dc == nullptr) return;
  const Rect area = rect_of(ps.rcPaint);
  if (magnifier_ != nullptr) {
    const Rect client = client_area();
    const Rect& from = magnified_source_;
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, 0, 0, client.width(), client.height(), magnifier_, from.left, from.top,
               from.width(), from.height(), SRCCOPY);
  } else {
    const Rect shown = intersect(area, {0, 0, bitmap_size_.width, bitmap_size_.height});
    if (!shown.empty() && drawing_ != nullptr) {
      BitBlt(dc, shown.left, shown.top, shown.width(), shown.height(), drawing_, shown.left,
             shown.top, SRCCOPY);
    }
    // Beyond the bitmap (a window made larger than the grid) it is black.
    if (shown != area) {
      HRGN rest = CreateRectRgn(area.left, area.top, area.right, area.bottom);
      HRGN inner = CreateRectRgn(shown.left, shown.top, shown.right, shown.bottom);
      CombineRgn(rest, rest, inner, RGN_DIFF);
      FillRgn(dc, rest, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      DeleteObject(inner);
      DeleteObject(rest);
    }
  }
  EndPaint(window_, &ps);
}

void Win32Window::show_caret(const Rect& bar) {
  if (window_ == nullptr) return;
  const Size size{std::max(bar.width(), 1), std::max(bar.height(), 1)};
  if (!caret_ || size != caret_size_) {
    if (caret_) DestroyCaret();
    caret_ = CreateCaret(window_, nullptr, size.width, size.height) != FALSE;
    caret_size_ = size;
    if (!caret_) return;
    SetCaretPos(bar.left, bar.top);
    ShowCaret(window_);
    return;
  }
  SetCaretPos(bar.left, bar.top);
}

void Win32Window::remove_caret() {
  if (!caret_) return;
  DestroyCaret();
  caret_ = false;
}

void Win32Window::begin_magnifier() {
  if (drawing_ == nullptr || magnifier_ != nullptr) return;
  magnifier_ = CreateCompatibleDC(drawing_);
  magnified_ = magnifier_ != nullptr
                   ? CreateCompatibleBitmap(drawing_, bitmap_size_.width, bitmap_size_.height)
                   : nullptr;
  if (magnified_ == nullptr) {
    end_magnifier();
    return;
  }
  old_magnified_ = SelectObject(magnifier_, magnified_);
  BitBlt(magnifier_, 0, 0, bitmap_size_.width, bitmap_size_.height, drawing_, 0, 0, SRCCOPY);
}

void Win32Window::show_magnified(const Rect& source) {
  if (window_ == nullptr || magnifier_ == nullptr) return;
  magnified_source_ = source;
  HDC dc = GetDC(window_);
  if (dc == nullptr) return;
  const Rect client = client_area();
  if (caret_) HideCaret(window_);
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, 0, 0, client.width(), client.height(), magnifier_, source.left, source.top,
             source.width(), source.height(), SRCCOPY);
  if (caret_) ShowCaret(window_);
  ReleaseDC(window_, dc);
}

void Win32Window::end_magnifier() {
  if (magnifier_ != nullptr) {
    if (old_magnified_ != nullptr) SelectObject(magnifier_, old_magnified_);
    DeleteDC(magnifier_);
  }
  if (magnified_ != nullptr) DeleteObject(magnified_);
  magnifier_ = nullptr;
  magnified_ = nullptr;
  old_magnified_ = nullptr;
  magnified_source_ = {};
}

bool Win32Window::copy_to_clipboard(std::string_view text) {
  if (!OpenClipboard(window_)) return false;
  EmptyClipboard();
  bool placed = false;
  if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1)) {
    if (void* data = GlobalLock(block)) {
      std::memcpy(data, text.data(), text.size());
      GlobalUnlock(block);
      placed = SetClipboardData(CF_TEXT, block) != nullptr;
    }
    if (!placed) GlobalFree(block);  // the clipboard owns it only once placed
  }
  CloseClipboard();
  return placed;
}

std::optional<std::string> Win32Window::clipboard_text() {
  if (!OpenClipboard(window_)) return std::nullopt;
  std::string text;
  if (HANDLE block = GetClipboardData(CF_TEXT)) {
    if (const auto* data = static_cast<const char*>(GlobalLock(block))) {
      // The text ends at its zero, and never beyond the block.
      const size_t size = GlobalSize(block);
      text.assign(data, strnlen(data, size));
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  return text;
}

void Win32Window::set_message_hook(UINT message, MessageHook hook) {
  if (hook) {
    hooks_[message] = std::move(hook);
  } else {
    hooks_.erase(message);
  }
}

Rgb Win32Window::pixel(int x, int y) const {
  if (pixels_ == nullptr || x < 0 || y < 0 || x >= bitmap_size_.width || y >= bitmap_size_.height) {
    return {};
  }
  GdiFlush();
  const uint32_t value = pixels_[static_cast<size_t>(y) * bitmap_size_.width + x];
  return Rgb{static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
             static_cast<uint8_t>(value)};
}

LRESULT CALLBACK Win32Window::window_procedure(HWND window, UINT message, WPARAM wparam,
                                               LPARAM lparam) {
  Win32Window* owner = owner_of(window);
  if (owner == nullptr || owner->window_ != window) {
    return DefWindowProcA(window, message, wparam, lparam);
  }
  return owner->handle(message, wparam, lparam);
}

void Win32Window::post(MessageType type, LPARAM position) {
  Message m;
  m.type = type;
  m.x = GET_X_LPARAM(position);
  m.y = GET_Y_LPARAM(position);
  events_.post(m);
}

bool Win32Window::on_key(UINT message, WPARAM wparam, LPARAM lparam) {
  // The character a key-down types is already waiting: the pump translated
  // the key before dispatching it.
  MSG next;
  const bool types_character =
      (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) &&
      PeekMessageA(&next, window_, WM_CHAR, WM_CHAR, PM_NOREMOVE | PM_NOYIELD) != FALSE;
  if (const auto translated =
          keys_.translate(message, wparam, lparam, held_modifiers(), types_character)) {
    events_.post(*translated);
  }
  switch (message) {
    case WM_SYSKEYDOWN:
      return wparam != VK_LEFT && wparam != VK_RIGHT;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      return true;
    default:
      return false;
  }
}

void Win32Window::on_min_max_info(MINMAXINFO& info) const {
  if (largest_.width <= 0 || largest_.height <= 0) return;
  info.ptMaxSize = {largest_.width, largest_.height};
  info.ptMaxTrackSize = {largest_.width, largest_.height};
  info.ptMinTrackSize = {smallest_.width, smallest_.height};
}

LRESULT Win32Window::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  HWND window = window_;
  if (const auto hook = hooks_.find(message); hook != hooks_.end()) {
    return hook->second(window, wparam, lparam);
  }
  switch (message) {
    case WM_PAINT:
      on_paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_GETMINMAXINFO:
      on_min_max_info(*reinterpret_cast<MINMAXINFO*>(lparam));
      return 0;
    case WM_SETFOCUS:
      post(MessageType::FocusGained);
      return 0;
    case WM_KILLFOCUS:
      post(MessageType::FocusLost);
      return 0;
    case WM_CLOSE:
      post(MessageType::Close);
      return 0;
    case WM_DESTROY:
      post(MessageType::Destroy);
      return 0;
    case WM_NCDESTROY:
      // Destroyed from outside: nothing of the window is left to release.
      window_ = nullptr;
      caret_ = false;
      release_drawing();
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR:
      if (!on_key(message, wparam, lparam)) return 0;
      break;
    case WM_MOUSEMOVE:
      post(MessageType::MouseMove, lparam);
      return 0;
    case WM_RBUTTONDOWN:
      post(MessageType::RightButtonDown, lparam);
      return 0;
    case WM_RBUTTONUP:
      post(MessageType::RightButtonUp, lparam);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace zorave::platform
