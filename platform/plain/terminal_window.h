// The console window drawn in a text terminal: each cell of the grid is one
// character cell of the terminal, placed with cursor-positioning sequences
// and coloured with the nearest of the terminal's 16 colours. A copy of the
// grid is kept so that scrolling and painting can redraw it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/window.h"

namespace zorave::platform {

class TerminalWindow : public Window {
 public:
  // One cell of the grid counts as this many pixels in the window's terms.
  static constexpr int kCellWidth = 8;
  static constexpr int kCellHeight = 16;

  explicit TerminalWindow(EventQueue& events) : events_(events) {}

  DesktopMetrics desktop() override;
  bool create_font(const FontRequest&) override { return true; }
  FontMetrics font_metrics() override { return FontMetrics{kCellWidth, kCellHeight, 0, 12, 0}; }
  bool create(const std::string& title, Size size) override;
  void set_size_limits(Size, Size) override {}
  void show(ShowMode) override {}
  // Leaves the cursor below the grid, so that the shell goes on under it.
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
  void end_paint() override { pending_.reset(); }
  void show_caret(const Rect& bar) override;
  void remove_caret() override {}
  void begin_magnifier() override {}
  void show_magnified(const Rect&) override {}
  void end_magnifier() override {}
  bool copy_to_clipboard(std::string_view text) override;
  std::optional<std::string> clipboard_text() override { return clipboard_.value_or(""); }

 private:
  struct Cell {
    char character = ' ';
    Rgb text{255, 255, 255};
    Rgb background;
  };
  void put(int column, int row, std::string_view chars, Rgb text, Rgb background);
  void redraw_row(int row);
  void flush();

  EventQueue& events_;
  int columns_ = 0;
  int rows_ = 0;
  bool created_ = false;
  std::vector<Cell> cells_;
  std::optional<Rect> pending_;
  std::optional<std::string> clipboard_;
  std::string out_;
};

// The nearest of the 16 colours of a terminal, as an SGR colour number
// (30..37 and 90..97 for text; add 10 for the background).
int nearest_terminal_colour(Rgb colour);

}  // namespace zorave::platform
