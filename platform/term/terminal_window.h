// SPDX-License-Identifier: GPL-3.0-or-later
// The console window drawn in a text terminal: each cell of the grid is one
// character cell of the terminal, on the terminal's alternate screen,
// coloured with the nearest of the terminal's 16 colours. Only what the
// console draws is sent (a run, a filled area), with cursor moves and
// colour changes left out where the terminal already stands right. A copy
// of the grid is kept to redraw it when the terminal changes its size.
// A terminal smaller than the grid shows the part that fits and, on its
// last line, a message that says so.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/term/terminal_clipboard.h"
#include "platform/window.h"
#include "platform/window_paint.h"

namespace zorave::platform {

// The terminal the window draws on.
class TerminalDevice {
 public:
  virtual ~TerminalDevice() = default;
  virtual void write(std::string_view bytes) = 0;
  // Columns and rows of the terminal.
  virtual Size size() = 0;
  virtual void enter_screen() = 0;
  virtual void leave_screen() = 0;
};

class TerminalWindow : public Window {
 public:
  // One cell of the grid counts as this many pixels in the window's terms.
  static constexpr int kCellWidth = 8;
  static constexpr int kCellHeight = 16;

  TerminalWindow(EventQueue& events, TerminalDevice& device, TerminalClipboard& clipboard)
      : events_(events), device_(device), clipboard_(clipboard), paint_(events) {}

  DesktopMetrics desktop() override;
  bool create_font(const FontRequest&) override { return true; }
  FontMetrics font_metrics() override { return FontMetrics{kCellWidth, kCellHeight, 0, 12, 0}; }
  bool create(const std::string& title, Size size) override;
  void set_size_limits(Size, Size) override {}
  void show(ShowMode) override {}
  void destroy() override;
  Rect window_rect() override;
  bool is_active() override { return true; }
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
  void begin_magnifier() override {}
  void show_magnified(const Rect&) override {}
  void end_magnifier() override {}
  bool copy_to_clipboard(std::string_view text) override { return clipboard_.copy(text); }
  std::optional<std::string> clipboard_text() override { return clipboard_.text(); }
  // A terminal gives no key-up events.
  bool reports_key_up() override { return false; }

  // The terminal changed its size: everything is drawn again.
  void resized();
  // Something else drew over the terminal: everything is drawn again.
  void redraw() { resized(); }

 private:
  struct Cell {
    char character = ' ';
    int text = 97;  // SGR colour numbers
    int background = 40;
  };
  struct Place {
    int column = 0;
    int row = 0;
  };
  // Rows and columns of the grid that the terminal shows.
  int shown_rows() const;
  int shown_columns() const;
  bool too_small() const;
  void put(int column, int row, std::string_view chars, Rgb text, Rgb background);
  void draw_cells(int row, int first, int last);
  void move_to(int column, int row);
  void redraw_all();
  void draw_size_message();
  void flush();

  EventQueue& events_;
  TerminalDevice& device_;
  TerminalClipboard& clipboard_;
  int columns_ = 0;
  int rows_ = 0;
  bool created_ = false;
  Size terminal_;
  std::vector<Cell> cells_;
  WindowPaint paint_;
  std::optional<Place> caret_;
  // Where the terminal's cursor stands and which colours it writes with,
  // when known.
  std::optional<Place> cursor_;
  std::optional<std::pair<int, int>> colours_;
  bool cursor_shown_ = false;
  std::string out_;
};

// The nearest of the 16 colours of a terminal, as an SGR colour number
// (30..37 and 90..97 for text; add 10 for the background).
int nearest_terminal_colour(Rgb colour);

// The message shown on the last line of a terminal smaller than the grid.
std::string terminal_size_message(Size terminal);

}  // namespace zorave::platform
