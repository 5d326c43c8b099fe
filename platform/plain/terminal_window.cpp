/*
 * Draws the console grid by collecting escape sequences and text in a buffer that flush() writes
 * to standard output. Pixel coordinates are divided down to cells and drawing goes through put(),
 * which records the cells as it emits them, so scroll_up() can redraw from the kept grid.
 * invalidate() merges areas into one pending rectangle, announced by a single Paint message until
 * end_paint() clears it. create() has to come before drawing: until it sizes the grid, put() drops
 * everything.
 */
#include "platform/plain/terminal_window.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/encoding.h"

namespace zorave::platform {
namespace {

struct TerminalColour {
  Rgb rgb;
  int code;
};

// The usual appearance of the terminal's 16 colours.
constexpr std::array<TerminalColour, 16> kTerminalColours = {{
    {{0, 0, 0}, 30},
    {{170, 0, 0}, 31},
    {{0, 170, 0}, 32},
    {{170, 85, 0}, 33},
    {{0, 0, 170}, 34},
    {{170, 0, 170}, 35},
    {{0, 170, 170}, 36},
    {{192, 192, 192}, 37},
    {{128, 128, 128}, 90},
    {{255, 85, 85}, 91},
    {{85, 255, 85}, 92},
    {{255, 255, 85}, 93},
    {{85, 85, 255}, 94},
    {{255, 85, 255}, 95},
    {{85, 255, 255}, 96},
    {{255, 255, 255}, 97},
}};

// The squared distance is enough for comparing, so no root is taken.
int distance(Rgb a, Rgb b) {
  const auto d = [](int x, int y) { return (x - y) * (x - y); };
  return d(a.red, b.red) + d(a.green, b.green) + d(a.blue, b.blue);
}

}  // namespace

// For (200, 0, 0) the distance to (170, 0, 0) is 900 and to (255, 85, 85) 17475, so the result is
// 31. On a tie the earlier table entry wins.
int nearest_terminal_colour(Rgb colour) {
  const auto nearest = std::min_element(kTerminalColours.begin(), kTerminalColours.end(),
                                        [&](const TerminalColour& a, const TerminalColour& b) {
                                          return distance(a.rgb, colour) < distance(b.rgb, colour);
                                        });
  return nearest->code;
}

DesktopMetrics TerminalWindow::desktop() {
  DesktopMetrics desktop;
  // A fixed 640 by 400 pixels, whatever size the terminal really has.
  desktop.screen = {80 * kCellWidth, 25 * kCellHeight};
  desktop.work_area = {0, 0, 80 * kCellWidth, 25 * kCellHeight};
  return desktop;
}

bool TerminalWindow::create(const std::string& title, Size size) {
  // Part cells are cut off: a width of 100 gives 12 columns. At least one cell remains, so the
  // grid is never empty.
  columns_ = std::max(size.width / kCellWidth, 1);
  rows_ = std::max(size.height / kCellHeight, 1);
  cells_.assign(static_cast<size_t>(columns_ * rows_), Cell{});
  created_ = true;
  out_ += "\x1b[0m\x1b[2J";
  set_title(title);
  flush();
  return true;
}

void TerminalWindow::destroy() {
  if (!created_) return;
  created_ = false;
  // Terminal lines count from 1, so rows_ + 1 is the line just below the grid.
  out_ += "\x1b[0m\x1b[" + std::to_string(rows_ + 1) + ";1H\r\n";
  flush();
}

Rect TerminalWindow::window_rect() {
  return Rect{0, 0, columns_ * kCellWidth, rows_ * kCellHeight};
}

void TerminalWindow::set_title(const std::string& title) {
  // The final 0x07 ends the title sequence here; it does not sound the bell.
  out_ += "\x1b]2;" + cp1252_to_utf8(title) + "\x07";
  flush();
}

void TerminalWindow::beep() {
  out_ += "\x07";
  flush();
}

void TerminalWindow::put(int column, int row, std::string_view chars, Rgb text, Rgb background) {
  // A run that starts outside the grid is dropped whole; one that starts inside is cut at the
  // right edge, or its cells would spill into the next row.
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return;
  chars = chars.substr(0, static_cast<size_t>(columns_ - column));
  for (size_t k = 0; k < chars.size(); ++k) {
    cells_[static_cast<size_t>(row * columns_ + column) + k] = Cell{chars[k], text, background};
  }
  // Positions count from 1 in the terminal and from 0 in the grid. Colour 31 as a background
  // becomes 41, and 97 becomes 107.
  out_ += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H\x1b[" +
          std::to_string(nearest_terminal_colour(text)) + ";" +
          std::to_string(nearest_terminal_colour(background) + 10) + "m";
  std::string printable(chars);
  for (char& c : printable) {
    // A control character would move the cursor or begin a sequence, so it is shown as a space;
    // the kept cell holds the original.
    if (static_cast<uint8_t>(c) < 32 || c == 127) c = ' ';
  }
  out_ += cp1252_to_utf8(printable);
}

void TerminalWindow::draw_run(int x, int y, std::string_view chars, Rgb text, Rgb background) {
  put(x / kCellWidth, y / kCellHeight, chars, text, background);
  flush();
}

void TerminalWindow::fill(const Rect& area, Rgb colour) {
  const int first_row = area.top / kCellHeight;
  // Rounded up so that a partly covered cell is filled too: a bottom of 20 gives (20 + 15) / 16 =
  // 2, rows 0 and 1.
  const int last_row = (area.bottom + kCellHeight - 1) / kCellHeight;
  // Columns are clamped here because put() would drop a whole run that starts left of the grid;
  // rows outside it can be left to put().
  const int first = std::max(area.left / kCellWidth, 0);
  const int last = std::min((area.right + kCellWidth - 1) / kCellWidth, columns_);
  for (int row = first_row; row < last_row; ++row) {
    if (first < last)
      put(first, row, std::string(static_cast<size_t>(last - first), ' '), colour, colour);
  }
  flush();
}

void TerminalWindow::redraw_row(int row) {
  for (int column = 0; column < columns_; ++column) {
    const Cell& cell = cells_[static_cast<size_t>(row * columns_ + column)];
    // Each cell goes out by itself since its colours may differ from its neighbour's; put() stores
    // the same values back.
    put(column, row, std::string_view(&cell.character, 1), cell.text, cell.background);
  }
}

void TerminalWindow::scroll_up(const Rect& area, int distance) {
  const int rows = std::max(distance / kCellHeight, 1);
  const int first = std::max(area.top / kCellHeight, 0);
  const int last = std::min(area.bottom / kCellHeight, rows_);
  // Going from the top down, each row is read before it is overwritten. Rows move over their full
  // width, and the last ones keep their old cells.
  for (int row = first; row + rows < last; ++row) {
    std::copy_n(cells_.begin() + (row + rows) * columns_, columns_,
                cells_.begin() + row * columns_);
  }
  for (int row = first; row < last; ++row) redraw_row(row);
  flush();
}

void TerminalWindow::invalidate(std::optional<Rect> area) {
  const Rect whole = window_rect();
  Rect wanted = area.value_or(whole);
  if (pending_) {
    wanted =
        Rect{std::min(wanted.left, pending_->left), std::min(wanted.top, pending_->top),
             std::max(wanted.right, pending_->right), std::max(wanted.bottom, pending_->bottom)};
  }
  // Read before pending_ is assigned, since afterwards it would always be set and no Paint would
  // be posted.
  const bool posted = pending_.has_value();
  pending_ = wanted;
  if (posted) return;
  Message paint;
  paint.type = MessageType::Paint;
  events_.post(paint);
}

Rect TerminalWindow::begin_paint() {
  // With nothing pending, the whole window is to be painted.
  return pending_.value_or(window_rect());
}

void TerminalWindow::show_caret(const Rect& bar) {
  // The caret is the terminal's own cursor, moved to the cell at the bar's top left.
  out_ += "\x1b[" + std::to_string(bar.top / kCellHeight + 1) + ";" +
          std::to_string(bar.left / kCellWidth + 1) + "H";
  flush();
}

bool TerminalWindow::copy_to_clipboard(std::string_view text) {
  // The text stays in this object, where clipboard_text() finds it.
  clipboard_ = std::string(text);
  return true;
}

void TerminalWindow::flush() {
  if (out_.empty()) return;
  std::fwrite(out_.data(), 1, out_.size(), stdout);
  // Sequences often end without a newline, so stdout's own buffer could hold them back.
  std::fflush(stdout);
  out_.clear();
}

}  // namespace zorave::platform
