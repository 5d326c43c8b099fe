// SPDX-License-Identifier: GPL-3.0-or-later
// The console window as the core needs it: a top-level window of a cell
// grid, drawn in runs of one colour pair with one font, scrolled by copying
// pixels, with a caret, a magnified view, the clipboard and a title.
// Positions and sizes are pixels; drawing positions are relative to the
// window's client area.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorave::platform {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

// A rectangle: left and top inside it, right and bottom just outside.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
  bool operator==(const Rect&) const = default;
};

inline Rect unite(const Rect& a, const Rect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

inline Rect intersect(const Rect& a, const Rect& b) {
  const Rect both{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom)};
  return both.empty() ? Rect{} : both;
}

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

// The font the console asks for: character width and height in pixels
// (0: the platform's choice), weight (0: the platform's choice, 400 normal,
// 700 bold) and face name (Windows-1252).
struct FontRequest {
  std::string face;
  int width = 0;
  int height = 0;
  int weight = 0;
  bool operator==(const FontRequest&) const = default;
};

// The window's font as measured.
struct FontMetrics {
  int average_width = 0;
  int height = 0;
  int external_leading = 0;
  int ascent = 0;
  int overhang = 0;
};

// Facts of the desktop, known before any window exists. Window sizes count
// the frame and caption the platform adds; a platform whose window sizes
// are client sizes answers 0 for those.
struct DesktopMetrics {
  Size screen;
  Rect work_area;  // the screen less the desktop's bars
  int frame_width = 0;
  int frame_height = 0;
  int caption_height = 0;
};

enum class ShowMode { kNormal, kMaximized };

class Window {
 public:
  virtual ~Window() = default;

  virtual DesktopMetrics desktop() = 0;
  // Chooses the font the window draws with; false when the request cannot
  // be met and the platform's fixed-pitch font is used instead.
  virtual bool create_font(const FontRequest& request) = 0;
  virtual FontMetrics font_metrics() = 0;

  // Creates the window, not yet shown, with its outer size.
  virtual bool create(const std::string& title, Size size) = 0;
  // The smallest and largest outer sizes the user may give the window; a
  // maximized window takes the largest, in the top-left corner.
  virtual void set_size_limits(Size smallest, Size largest) = 0;
  virtual void show(ShowMode mode) = 0;
  virtual void destroy() = 0;
  // The outer rectangle on the screen.
  virtual Rect window_rect() = 0;
  // True while this is the active window (the one with the keyboard).
  virtual bool is_active() = 0;
  virtual void set_title(const std::string& title) = 0;
  virtual void beep() = 0;

  // Draws `chars` opaquely from (x, y), the top-left corner of the first
  // character cell. Outside a paint, each drawing shows at once.
  virtual void draw_run(int x, int y, std::string_view chars, Rgb text, Rgb background) = 0;
  virtual void fill(const Rect& area, Rgb colour) = 0;
  // Moves the pixels of `area` up by `distance`; the strip at the bottom
  // keeps what it had.
  virtual void scroll_up(const Rect& area, int distance) = 0;
  // Marks an area (the whole client area when none is given) for painting;
  // a Paint message follows.
  virtual void invalidate(std::optional<Rect> area = std::nullopt) = 0;
  // Takes the area to paint (empty when nothing is marked), cleared to
  // black; the drawing until end_paint() shows as one.
  virtual Rect begin_paint() = 0;
  virtual void end_paint() = 0;

  // The caret: a solid bar over `bar`, replacing any caret shown before.
  virtual void show_caret(const Rect& bar) = 0;
  virtual void remove_caret() = 0;

  // The magnifier: the window's current pixels are kept aside, then parts
  // of them are shown stretched over the whole client area.
  virtual void begin_magnifier() = 0;
  virtual void show_magnified(const Rect& source) = 0;
  // Drops the kept pixels; the caller repaints.
  virtual void end_magnifier() = 0;

  // The clipboard's plain text, in Windows-1252. False, and nothing done,
  // when the clipboard cannot be had.
  virtual bool copy_to_clipboard(std::string_view text) = 0;
  // The clipboard's text ("" when it holds none), or nothing when the
  // clipboard cannot be had.
  virtual std::optional<std::string> clipboard_text() = 0;

  // False on a platform that gives no key-up events (a text terminal): the
  // braille keyboard, which types its cells on key-ups, cannot work there.
  virtual bool reports_key_up() { return true; }

  // Every byte the program writes to the console, before the screen rules;
  // front ends that show a text stream instead of the grid use it.
  virtual void text_written(std::string_view /*bytes*/) {}
};

}  // namespace zorave::platform
