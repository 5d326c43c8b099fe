// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/term/terminal_window.h"

#include <algorithm>
#include <array>

#include "platform/encoding.h"
#include "platform/key_messages.h"
#include "platform/posix/posix_process.h"
#include "platform/posix/program_title.h"

namespace zorave::platform {
namespace {

// Shows a window measured in pixels as a grid of character cells on the terminal. Drawing calls
// turn pixels into cells and store them through put; draw_cells then appends the visible part to
// out_ as text and escape sequences, and flush sends it, except during painting, when it collects
// until end_paint. cells_ holds the whole window even where the terminal is too small, so
// redraw_all can restore it after a resize. cursor_ and colours_ remember the terminal's present
// state to spare repeated sequences, and are reset wherever that state is no longer known.
constexpr int kGridColumns = 80;
constexpr int kGridRows = 25;

struct TerminalColour {
  Rgb rgb;
  // The code for text; put adds 10 to get the background code, so 31 becomes 41 and 91 becomes
  // 101.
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

// The sum of squares without a root, as the result is only compared with other distances.
int distance(Rgb a, Rgb b) {
  const auto d = [](int x, int y) { return (x - y) * (x - y); };
  return d(a.red, b.red) + d(a.green, b.green) + d(a.blue, b.blue);
}

std::string number(int value) {
  return std::to_string(value);
}

// The UTF-8 of one cell's character; control characters, and the bytes
// Windows-1252 leaves undefined (which would reach the terminal as control
// codes), show as blanks.
std::string shown_character(char character) {
  const auto byte = static_cast<unsigned char>(character);
  if (byte < 32 || byte == 127) return " ";
  std::string utf8 = cp1252_to_utf8(std::string_view(&character, 1));
  // U+0080 to U+009F are the bytes C2 80 to C2 9F in UTF-8; from C2 A0 on the characters are
  // printable and stay.
  const bool c1_control = utf8.size() == 2 && static_cast<unsigned char>(utf8[0]) == 0xC2 &&
                          static_cast<unsigned char>(utf8[1]) < 0xA0;
  return c1_control ? " " : utf8;
}

}  // namespace

int nearest_terminal_colour(Rgb colour) {
  // On a tie the earlier entry of the table wins. For {200, 0, 0} the distance to {170, 0, 0} is
  // 900 and to {255, 85, 85} 17475, so the code is 31.
  const auto nearest = std::min_element(kTerminalColours.begin(), kTerminalColours.end(),
                                        [&](const TerminalColour& a, const TerminalColour& b) {
                                          return distance(a.rgb, colour) < distance(b.rgb, colour);
                                        });
  return nearest->code;
}

std::string terminal_size_message(Size terminal) {
  return "Terminal de " + number(terminal.width) + " x " + number(terminal.height) +
         ": a tela precisa de " + number(kGridColumns) + " x " + number(kGridRows);
}

DesktopMetrics TerminalWindow::desktop() {
  DesktopMetrics desktop;
  desktop.screen = {kGridColumns * kCellWidth, kGridRows * kCellHeight};
  desktop.work_area = {0, 0, kGridColumns * kCellWidth, kGridRows * kCellHeight};
  return desktop;
}

bool TerminalWindow::create(const std::string& title, Size size) {
  // A part of a cell is dropped, but one column and one row remain at the least, so the grid is
  // never empty.
  columns_ = std::max(size.width / kCellWidth, 1);
  rows_ = std::max(size.height / kCellHeight, 1);
  cells_.assign(static_cast<size_t>(columns_ * rows_), Cell{});
  created_ = true;
  device_.enter_screen();
  // The size must be known before redraw_all, which clips to it and decides by it whether the size
  // message is due.
  terminal_ = device_.size();
  set_title(title);
  redraw_all();
  // The terminal has the keyboard from the start.
  events_.post(plain_message(MessageType::FocusGained));
  return true;
}

void TerminalWindow::destroy() {
  if (!created_) return;
  created_ = false;
  // Without a caret, flush also hides the cursor if it was shown, and it runs before the alternate
  // screen is left.
  caret_.reset();
  flush();
  device_.leave_screen();
}

Rect TerminalWindow::window_rect() {
  return Rect{0, 0, columns_ * kCellWidth, rows_ * kCellHeight};
}

void TerminalWindow::set_title(const std::string& title) {
  std::string shown;
  for (char c : shown_title(title, running_program_path())) {
    const auto byte = static_cast<unsigned char>(c);
    // Control bytes are left out here, not blanked: a BEL inside the title would end the sequence
    // below too early.
    if (byte >= 32 && byte != 127) shown += shown_character(c);
  }
  out_ += "\x1b]2;" + shown + "\x07";
  flush();
}

void TerminalWindow::beep() {
  out_ += "\x07";
  flush();
}

int TerminalWindow::shown_rows() const {
  // A terminal that is too small gives its last row to the size message: with 20 rows for a window
  // of 25, 19 are drawn.
  const int rows = too_small() ? terminal_.height - 1 : terminal_.height;
  return std::clamp(rows, 0, rows_);
}

int TerminalWindow::shown_columns() const {
  return std::clamp(terminal_.width, 0, columns_);
}

bool TerminalWindow::too_small() const {
  return terminal_.width < columns_ || terminal_.height < rows_;
}

void TerminalWindow::put(int column, int row, std::string_view chars, Rgb text, Rgb background) {
  if (!created_ || row < 0 || row >= rows_ || column >= columns_) return;
  if (column < 0) {
    // What lies left of the window is cut off: "abcd" at column -2 becomes "cd" at column 0.
    chars.remove_prefix(std::min(chars.size(), static_cast<size_t>(-column)));
    column = 0;
  }
  chars = chars.substr(0, static_cast<size_t>(columns_ - column));
  const Cell colours{' ', nearest_terminal_colour(text), nearest_terminal_colour(background) + 10};
  for (size_t k = 0; k < chars.size(); ++k) {
    Cell& cell = cells_[static_cast<size_t>(row * columns_ + column) + k];
    cell = colours;
    cell.character = chars[k];
  }
  draw_cells(row, column, column + static_cast<int>(chars.size()));
}

void TerminalWindow::draw_cells(int row, int first, int last) {
  if (row >= shown_rows()) return;
  last = std::min(last, shown_columns());
  if (first >= last) return;
  move_to(first, row);
  for (int column = first; column < last; ++column) {
    const Cell& cell = cells_[static_cast<size_t>(row * columns_ + column)];
    // Colours are sent only where they change, so a run of like cells costs one sequence.
    if (colours_ != std::pair{cell.text, cell.background}) {
      out_ += "\x1b[" + number(cell.text) + ";" + number(cell.background) + "m";
      colours_ = std::pair{cell.text, cell.background};
    }
    out_ += shown_character(cell.character);
  }
  // After the last column the terminal's cursor waits to wrap: its place
  // is not known any more.
  if (last >= terminal_.width) {
    cursor_.reset();
  } else {
    // A run that continues here needs no new positioning, because move_to finds the cursor already
    // in place.
    cursor_ = Place{last, row};
  }
}

void TerminalWindow::move_to(int column, int row) {
  if (cursor_ && cursor_->column == column && cursor_->row == row) return;
  out_ += "\x1b[" + number(row + 1) + ";" + number(column + 1) + "H";
  cursor_ = Place{column, row};
}

void TerminalWindow::draw_run(int x, int y, std::string_view chars, Rgb text, Rgb background) {
  put(x / kCellWidth, y / kCellHeight, chars, text, background);
  flush();
}

void TerminalWindow::fill(const Rect& area, Rgb colour) {
  const Rect cells = intersect(area, window_rect());
  if (cells.empty()) return;
  const int first = cells.left / kCellWidth;
  // Right and bottom round up, so a cell touched in part is filled whole: with cells 8 wide, 4 to
  // 20 covers cells 0 to 2.
  const int last = (cells.right + kCellWidth - 1) / kCellWidth;
  const int last_row = (cells.bottom + kCellHeight - 1) / kCellHeight;
  for (int row = cells.top / kCellHeight; row < last_row; ++row) {
    put(first, row, std::string(static_cast<size_t>(last - first), ' '), colour, colour);
  }
  flush();
}

void TerminalWindow::scroll_up(const Rect& area, int distance) {
  // A distance below one cell still scrolls by one row.
  const int rows = std::max(distance / kCellHeight, 1);
  const int first = std::max(area.top / kCellHeight, 0);
  const int last = std::min(area.bottom / kCellHeight, rows_);
  // Going from the top down, each row is read before it is overwritten. Whole rows move, whatever
  // the area's left and right, and the last `rows` rows keep their old cells.
  for (int row = first; row + rows < last; ++row) {
    std::copy_n(cells_.begin() + (row + rows) * columns_, columns_,
                cells_.begin() + row * columns_);
  }
  for (int row = first; row < last; ++row) draw_cells(row, 0, columns_);
  flush();
}

void TerminalWindow::invalidate(std::optional<Rect> area) {
  paint_.invalidate(area.value_or(window_rect()));
}

Rect TerminalWindow::begin_paint() {
  return paint_.begin(window_rect());
}

void TerminalWindow::end_paint() {
  // Painting has to end first, or flush would return without sending anything.
  paint_.end();
  flush();
}

void TerminalWindow::show_caret(const Rect& bar) {
  const int column = std::clamp(bar.left / kCellWidth, 0, std::max(columns_ - 1, 0));
  const int row = std::clamp(bar.top / kCellHeight, 0, std::max(rows_ - 1, 0));
  caret_ = Place{column, row};
  flush();
}

void TerminalWindow::remove_caret() {
  caret_.reset();
  flush();
}

void TerminalWindow::resized() {
  if (!created_) return;
  // The grid keeps its size; only the part of it that is visible changes.
  terminal_ = device_.size();
  redraw_all();
}

void TerminalWindow::redraw_all() {
  out_ += "\x1b[0m\x1b[2J";
  // Forgetting place and colours makes the first cell drawn send both anew.
  cursor_.reset();
  colours_.reset();
  for (int row = 0; row < rows_; ++row) draw_cells(row, 0, columns_);
  if (too_small()) draw_size_message();
  flush();
}

void TerminalWindow::draw_size_message() {
  if (terminal_.height < 1 || terminal_.width < 2) return;
  std::string message = terminal_size_message(terminal_);
  // One column stays free, so that the terminal does not wrap.
  message.resize(static_cast<size_t>(terminal_.width - 1), ' ');
  out_ += "\x1b[" + number(terminal_.height) + ";1H\x1b[0;7m" + message + "\x1b[0m";
  cursor_.reset();
  colours_.reset();
}

void TerminalWindow::flush() {
  if (paint_.painting()) return;
  // A caret outside the visible part is hidden, not moved to the edge.
  const bool caret_shown =
      caret_ && created_ && caret_->row < shown_rows() && caret_->column < shown_columns();
  // Drawing leaves the cursor behind the last cell, so it is put back on the caret at the end of
  // the output.
  if (caret_shown) move_to(caret_->column, caret_->row);
  if (caret_shown != cursor_shown_) out_ += caret_shown ? "\x1b[?25h" : "\x1b[?25l";
  cursor_shown_ = caret_shown;
  if (out_.empty()) return;
  device_.write(out_);
  out_.clear();
}

}  // namespace zorave::platform
