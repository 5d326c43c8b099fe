// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/virtual/virtual_window.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "platform/encoding.h"
#include "platform/key_messages.h"

namespace zorave::platform {
namespace {

// Simulates a text window as a grid of cells, each holding a character and two colours. Drawing
// comes in pixels and is mapped to cells through the metrics of the current font, so a new font
// changes which cell a pixel reaches but leaves the grid as it is. invalidate gathers areas in
// paint_, and begin_paint takes them from there and blackens them for the caller to draw on. What
// was drawn, painted and scrolled is noted until clear_records, and dump_text and the colour
// readers look at the grid by column and row.
constexpr int kDefaultHeight = 16;
// The largest character the virtual font makes, in pixels.
constexpr int kLargestCharacter = 1 << 12;
constexpr Rgb kBlack{0, 0, 0};
// Where the window system puts a window shown normally.
constexpr int kDefaultLeft = 24;
constexpr int kDefaultTop = 24;

DesktopMetrics standard_desktop() {
  DesktopMetrics desktop;
  desktop.screen = {1024, 768};
  desktop.work_area = {0, 0, 1024, 734};
  desktop.frame_width = 4;
  desktop.frame_height = 4;
  desktop.caption_height = 19;
  return desktop;
}

// The size asked for, either sign, up to the largest the font makes.
int character_size(int requested) {
  // Clamping comes first, so abs never meets the smallest int, whose positive value does not fit.
  // -20 gives 20, and 10000 gives 4096.
  return std::abs(std::clamp(requested, -kLargestCharacter, kLargestCharacter));
}

}  // namespace

VirtualWindow::VirtualWindow(EventQueue& events, int columns, int rows)
    : events_(events),
      desktop_(standard_desktop()),
      columns_(columns),
      rows_(rows),
      cells_(static_cast<size_t>(columns * rows)),
      paint_(events) {
  create_font(FontRequest{});
}

bool VirtualWindow::create_font(const FontRequest& request) {
  font_request_ = request;
  const bool missing = !missing_font_.empty() && request.face == missing_font_;
  // The virtual font has exactly the size asked for; a missing face, like
  // the platform's fixed-pitch font, has the standard size.
  const int height =
      missing || request.height == 0 ? kDefaultHeight : character_size(request.height);
  // Without a width the character is half as wide as high: the default request gives 8 by 16
  // pixels.
  const int width = missing || request.width == 0 ? height / 2 : character_size(request.width);
  // At least one pixel each way, since pixels are divided by these to find a cell; a height of 1
  // without a width would otherwise give a width of 0.
  metrics_ = FontMetrics{std::max(width, 1), std::max(height, 1), 0, height * 4 / 5, 0};
  return !missing;
}

bool VirtualWindow::create(const std::string& title, Size size) {
  title_ = title;
  size_ = size;
  rect_ = {kDefaultLeft, kDefaultTop, kDefaultLeft + size.width, kDefaultTop + size.height};
  created_ = true;
  // A window just made has no show mode until show is called.
  shown_.reset();
  return true;
}

void VirtualWindow::set_size_limits(Size smallest, Size largest) {
  smallest_ = smallest;
  largest_ = largest;
}

void VirtualWindow::show(ShowMode mode) {
  shown_ = mode;
  if (mode == ShowMode::kMaximized) {
    // A largest width of 0 or less counts as no limit, and the window then fills the work area,
    // 1024 by 734.
    const Size size = largest_.width > 0
                          ? largest_
                          : Size{desktop_.work_area.width(), desktop_.work_area.height()};
    rect_ = {desktop_.work_area.left, desktop_.work_area.top, desktop_.work_area.left + size.width,
             desktop_.work_area.top + size.height};
    size_ = size;
  }
  // A window shown takes the keyboard.
  active_ = true;
  events_.post(plain_message(MessageType::FocusGained));
}

void VirtualWindow::destroy() {
  created_ = false;
  caret_.reset();
  magnifying_ = false;
  paint_.reset();
}

// Takes the frame off on both sides and the caption off the height: a window of 648 by 427 leaves
// 640 by 400, just 80 by 25 characters of 8 by 16.
Rect VirtualWindow::client_area() const {
  return {0, 0, size_.width - 2 * desktop_.frame_width,
          size_.height - 2 * desktop_.frame_height - desktop_.caption_height};
}

VirtualWindow::Cell* VirtualWindow::cell_at_pixel(int x, int y) {
  const int column_x = x - metrics_.overhang;
  // Tested before dividing, because division rounds towards zero and would put pixel -1 into
  // column 0.
  if (column_x < 0 || y < 0) return nullptr;
  const int column = column_x / metrics_.average_width;
  const int row = y / metrics_.height;
  if (column >= columns_ || row >= rows_) return nullptr;
  return &cells_[static_cast<size_t>(row * columns_ + column)];
}

const VirtualWindow::Cell* VirtualWindow::cell(int column, int row) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return nullptr;
  return &cells_[static_cast<size_t>(row * columns_ + column)];
}

// A cell belongs to the area when its top left pixel does, so one that only reaches in from the
// left or from above is passed over.
void VirtualWindow::for_cells_in(const Rect& area, const std::function<void(Cell&)>& action) {
  for (int row = 0; row < rows_; ++row) {
    const int y = row * metrics_.height;
    if (y < area.top || y >= area.bottom) continue;
    for (int column = 0; column < columns_; ++column) {
      const int x = column * metrics_.average_width + metrics_.overhang;
      if (x >= area.left && x < area.right) {
        action(cells_[static_cast<size_t>(row * columns_ + column)]);
      }
    }
  }
}

// Each character goes to the cell under its own left edge. Those outside the grid are dropped,
// though the recorded run still has the whole text.
void VirtualWindow::draw_run(int x, int y, std::string_view chars, Rgb text, Rgb background) {
  ++runs_drawn_;
  if (recording_) runs_.push_back({x, y, std::string(chars), text, background});
  for (size_t k = 0; k < chars.size(); ++k) {
    Cell* target = cell_at_pixel(x + static_cast<int>(k) * metrics_.average_width, y);
    if (target != nullptr) *target = Cell{chars[k], text, background};
  }
}

void VirtualWindow::fill(const Rect& area, Rgb colour) {
  for_cells_in(area, [colour](Cell& c) { c = Cell{' ', colour, colour}; });
}

void VirtualWindow::scroll_up(const Rect& area, int distance) {
  ++pixel_scrolls_;
  // Only whole rows move: 40 pixels at a height of 16 move 2 rows, and less than one row moves
  // nothing, though the call is still counted.
  const int moved_rows = distance / metrics_.height;
  if (moved_rows <= 0) return;
  // Goes from the top down, so each row is read before it is overwritten. The rows at the bottom
  // keep their characters until something is drawn there.
  for (int row = 0; row + moved_rows < rows_; ++row) {
    const int source_y = (row + moved_rows) * metrics_.height;
    if (source_y < area.top || source_y >= area.bottom) continue;
    for (int column = 0; column < columns_; ++column) {
      const int x = column * metrics_.average_width + metrics_.overhang;
      if (x < area.left || x >= area.right) continue;
      cells_[static_cast<size_t>(row * columns_ + column)] =
          cells_[static_cast<size_t>((row + moved_rows) * columns_ + column)];
    }
  }
}

// No area means the whole client area; before create and after destroy the call does nothing.
void VirtualWindow::invalidate(std::optional<Rect> area) {
  if (created_) paint_.invalidate(area.value_or(client_area()));
}

Rect VirtualWindow::begin_paint() {
  const Rect area = paint_.begin(client_area());
  // With nothing to paint, neither the record nor the cells are touched.
  if (area.empty()) return area;
  painted_.push_back(area);
  fill(area, kBlack);
  return area;
}

bool VirtualWindow::copy_to_clipboard(std::string_view text) {
  if (!clipboard_available_) return false;
  clipboard_ = std::string(text);
  return true;
}

std::optional<std::string> VirtualWindow::clipboard_text() {
  if (!clipboard_available_) return std::nullopt;
  // An available clipboard that was never filled reads as empty text, which differs from the
  // nullopt of an unavailable one.
  return clipboard_.value_or(std::string());
}

// Only the records go; the cells and the clipboard stay as they are.
void VirtualWindow::clear_records() {
  runs_.clear();
  painted_.clear();
  magnified_.clear();
  runs_drawn_ = 0;
  pixel_scrolls_ = 0;
}

char VirtualWindow::char_at(int column, int row) const {
  const Cell* c = cell(column, row);
  return c == nullptr ? ' ' : c->character;
}

Rgb VirtualWindow::text_colour_at(int column, int row) const {
  const Cell* c = cell(column, row);
  return c == nullptr ? Rgb{} : c->text;
}

Rgb VirtualWindow::background_at(int column, int row) const {
  const Cell* c = cell(column, row);
  return c == nullptr ? Rgb{} : c->background;
}

std::string VirtualWindow::dump_text() const {
  std::string out;
  for (int row = 0; row < rows_; ++row) {
    std::string line;
    for (int column = 0; column < columns_; ++column) line += char_at(column, row);
    const size_t last = line.find_last_not_of(' ');
    // A row of blanks has no last character and becomes an empty line, so the dump has rows_ lines
    // whatever is shown.
    line.erase(last == std::string::npos ? 0 : last + 1);
    out += cp1252_to_utf8(line);
    out += '\n';
  }
  return out;
}

}  // namespace zorave::platform
