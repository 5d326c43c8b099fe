// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/console_window.h"

#include <algorithm>

namespace zorave::console {
namespace {

// Turns a grid of characters and attributes into pixels in a platform window. The cell size,
// ascent and overhang that create() derives from the font are shared by drawing, painting,
// scrolling and the caret, so it has to run before them. Painting maps the pending pixel area to
// cells and draws them row by row, in runs of one attribute. Flags record whether the window, the
// caret and the magnifier are present, and calls that find nothing to work on return early.
constexpr size_t kTitleLimit = 79;
constexpr int kSmallestColumns = 16;
constexpr int kSmallestRows = 4;
constexpr int kCaretHeight = 2;
// Pixel copying is used only while the window's bottom edge is further than
// this above the bottom of the screen.
constexpr int kScrollMargin = 32;

// Sizes and positions from the platform are held to what a screen can hold
// before any arithmetic, so that no window size or cell position overflows.
constexpr int kLargestScreen = 1 << 16;
// Four times the largest character size, 4096 pixels: font metrics may exceed the requested size,
// yet column and row products still fit an int.
constexpr int kLargestCell = 4 * kLargestCharacterSize;

int on_screen(int position) {
  return std::clamp(position, -kLargestScreen, kLargestScreen);
}

int screen_size(int size) {
  return std::clamp(size, 0, kLargestScreen);
}

platform::Rect on_screen(const platform::Rect& rect) {
  return {on_screen(rect.left), on_screen(rect.top), on_screen(rect.right), on_screen(rect.bottom)};
}

// Works on its own copy of the metrics. Sizes are held to 0 or more, while the work area may keep
// negative positions, as on a monitor left of the main one.
platform::DesktopMetrics on_screen(platform::DesktopMetrics desktop) {
  desktop.screen = {screen_size(desktop.screen.width), screen_size(desktop.screen.height)};
  desktop.work_area = on_screen(desktop.work_area);
  desktop.frame_width = screen_size(desktop.frame_width);
  desktop.frame_height = screen_size(desktop.frame_height);
  desktop.caption_height = screen_size(desktop.caption_height);
  return desktop;
}

// Rounds up for a value of 0 or more and a positive divisor: 17 over 8 gives (17 + 7) / 8 = 3,
// where plain division gives 2.
int ceiling_division(int value, int divisor) {
  return (value + divisor - 1) / divisor;
}

}  // namespace

ConsoleWindow::ConsoleWindow(platform::Platform& platform, ScreenBuffer& screen)
    : window_(platform.window), platform_(platform), screen_(screen) {}

bool ConsoleWindow::create() {
  // The order matters: the settings name the font, the font gives the metrics, and the metrics
  // give the cell size from which the window's size is computed.
  settings_ = read_display_settings(platform_.profile, desktop().work_area, face_name_);
  screen_.set_text_attribute(settings_.text_attribute);
  window_.create_font(settings_.font);
  const platform::FontMetrics metrics = window_.font_metrics();
  const int height = std::clamp(metrics.height, 0, kLargestCell);
  const int leading = std::clamp(metrics.external_leading, -kLargestCell, kLargestCell);
  // At least 1, because paint() divides by the cell width and height.
  cell_width_ = std::clamp(metrics.average_width, 1, kLargestCell);
  cell_height_ = std::clamp(height + leading, 1, kLargestCell);
  ascent_ = std::clamp(metrics.ascent, -kLargestCell, kLargestCell);
  overhang_ = std::clamp(metrics.overhang, -kLargestCell, kLargestCell);
  size_ = window_size();
  std::string title = platform_.process.program_path();
  if (title.size() > kTitleLimit) title.resize(kTitleLimit);
  if (!window_.create(title, size_)) return false;
  screen_.clear();
  // Set before the first paint(), which returns at once while this is false.
  created_ = true;
  set_size_limits();
  window_.show(settings_.maximized ? platform::ShowMode::kMaximized : platform::ShowMode::kNormal);
  window_.invalidate();
  paint();
  return true;
}

platform::DesktopMetrics ConsoleWindow::desktop() const {
  return on_screen(window_.desktop());
}

platform::Size ConsoleWindow::window_size() const {
  const platform::DesktopMetrics d = desktop();
  return {2 * d.frame_width + kColumns * cell_width_,
          2 * d.frame_height + kRows * cell_height_ + d.caption_height};
}

void ConsoleWindow::set_size_limits() {
  const platform::DesktopMetrics d = desktop();
  // The grid is capped by the screen before the frame is added. With 8-pixel cells, a grid wider
  // than the screen gives the screen width plus two frames.
  const platform::Size largest{
      std::min(kColumns * cell_width_, d.screen.width) + 2 * d.frame_width,
      std::min(d.caption_height + kRows * cell_height_, d.screen.height) + 2 * d.frame_height};
  const platform::Size smallest{
      kSmallestColumns * cell_width_ + 2 * d.frame_width,
      kSmallestRows * cell_height_ + d.caption_height + 2 * d.frame_height};
  window_.set_size_limits(smallest, largest);
}

void ConsoleWindow::destroy() {
  if (!created_) return;
  // Done while the window still exists, since the caret is removed through it.
  remove_caret();
  magnifying_ = false;
  window_.destroy();
  created_ = false;
}

platform::Rect ConsoleWindow::grid_rect() const {
  return {0, 0, kColumns * cell_width_, kRows * cell_height_};
}

void ConsoleWindow::draw_row_part(int row, int first, int last) {
  if (!created_) return;
  const uint8_t* chars = screen_.row_characters(row);
  const uint8_t* attributes = screen_.row_attributes(row);
  // Each pass draws one run and starts the next where it ended. Attributes 7 7 7 30 over columns 0
  // to 3 make two runs, [0, 3) and [3, 4). An empty range draws nothing.
  for (int start = first; start < last;) {
    int end = start + 1;
    while (end < last && attributes[end] == attributes[start]) ++end;
    const uint8_t attribute = attributes[start];
    // The low four bits of the attribute choose the text colour and the high four the background:
    // 0x1E is entry 14 on entry 1 of the colour map.
    window_.draw_run(start * cell_width_ + overhang_, row * cell_height_,
                     std::string_view(reinterpret_cast<const char*>(chars + start),
                                      static_cast<size_t>(end - start)),
                     palette_colour(settings_.colour_map, attribute & 0x0F),
                     palette_colour(settings_.colour_map, attribute >> 4));
    start = end;
  }
}

void ConsoleWindow::scrolled() {
  if (!created_) return;
  const platform::Rect place = on_screen(window_.window_rect());
  // With a screen height of 768, a bottom edge at 730 leaves 38 pixels and allows copying; one at
  // 740 leaves 28, so the whole window is invalidated instead.
  if (settings_.pixel_copy_scrolling && window_.is_active() &&
      desktop().screen.height - place.bottom > kScrollMargin) {
    const platform::Rect grid = grid_rect();
    window_.scroll_up({0, cell_height_, grid.right, grid.bottom}, cell_height_);
    // The copy leaves the old bottom row in place, so it is blanked in the background of the
    // current attribute.
    window_.fill({0, grid.bottom - cell_height_, grid.right, grid.bottom},
                 palette_colour(settings_.colour_map, screen_.text_attribute() >> 4));
  } else {
    window_.invalidate();
  }
  paint();
}

void ConsoleWindow::paint() {
  if (!created_) return;
  const platform::Rect area = on_screen(window_.begin_paint());
  if (!area.empty()) {
    const int first_column = std::clamp(area.left / cell_width_, 0, kColumns);
    // Right and bottom round up so that partly covered cells are drawn too; left and top round
    // down for the same reason. The clamps keep the indexes inside the grid when the window is
    // larger than it.
    const int last_column = std::clamp(ceiling_division(area.right, cell_width_), 0, kColumns);
    const int first_row = std::clamp(area.top / cell_height_, 0, kRows);
    const int last_row = std::clamp(ceiling_division(area.bottom, cell_height_), 0, kRows);
    for (int row = first_row; row < last_row; ++row) {
      draw_row_part(row, first_column, last_column);
    }
  }
  // Reached for an empty area as well, so that every begin_paint() has its end_paint().
  window_.end_paint();
}

void ConsoleWindow::show_caret() {
  if (!created_) return;
  // The cursor position counts from 1. Column 3, row 2 with 8 by 16 cells and an ascent of 12
  // gives x = 16 and y = 16 + 12 = 28, two pixels high at the baseline.
  const int x = (screen_.current_column() - 1) * cell_width_;
  const int y = (screen_.current_row() - 1) * cell_height_ + ascent_;
  window_.show_caret({x, y, x + cell_width_, y + kCaretHeight});
  caret_shown_ = true;
}

void ConsoleWindow::remove_caret() {
  if (!caret_shown_) return;
  window_.remove_caret();
  caret_shown_ = false;
}

void ConsoleWindow::on_right_button_down(int x, int y) {
  if (!created_ || magnifying_) return;
  window_.begin_magnifier();
  magnifying_ = true;
  show_magnified(x, y);
}

void ConsoleWindow::on_mouse_move(int x, int y) {
  if (magnifying_) show_magnified(x, y);
}

void ConsoleWindow::on_right_button_up() {
  if (!magnifying_) return;
  window_.end_magnifier();
  magnifying_ = false;
  window_.invalidate();
}

void ConsoleWindow::show_magnified(int x, int y) {
  // The point under the mouse stays where it is.
  const int zoom = settings_.zoom;
  x = on_screen(x);
  y = on_screen(y);
  // With zoom 2 and x = 100, left is 50; the mouse is then 50 pixels into the source, which
  // doubled is 100 again. The divisor is never 0, as the settings reader replaces a zoom below 1
  // by 2.
  const int left = std::max(0, x - x / zoom);
  const int top = std::max(0, y - y / zoom);
  window_.show_magnified({left, top, left + size_.width / zoom, top + size_.height / zoom});
}

void ConsoleWindow::set_title(const std::string& title) {
  if (created_) window_.set_title(title);
}

}  // namespace zorave::console
