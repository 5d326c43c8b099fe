// SPDX-License-Identifier: GPL-3.0-or-later
// The window of the virtual platform: a grid of cells that holds what was
// drawn (character, text colour, background colour), and can be written out
// as text. Drawing positions are turned back into cells with the font's
// metrics. It records what a test wants to see of a real window: title,
// placement, size limits, caret, magnified view, clipboard, beeps, paints.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/window.h"
#include "platform/window_paint.h"

namespace zorave::platform {

class VirtualWindow : public Window {
 public:
  struct DrawnRun {
    int x = 0;
    int y = 0;
    std::string chars;
    Rgb text;
    Rgb background;
  };

  // The grid exists from the start, so a dump is complete even when the
  // program never opened its window. The desktop is 1024 x 768 pixels with
  // a bar of 34 pixels at the bottom.
  VirtualWindow(EventQueue& events, int columns, int rows);

  DesktopMetrics desktop() override { return desktop_; }
  bool create_font(const FontRequest& request) override;
  FontMetrics font_metrics() override { return metrics_; }
  bool create(const std::string& title, Size size) override;
  void set_size_limits(Size smallest, Size largest) override;
  void show(ShowMode mode) override;
  void destroy() override;
  Rect window_rect() override { return rect_; }
  bool is_active() override { return created_ && active_; }
  void set_title(const std::string& title) override { title_ = title; }
  void beep() override { ++beeps_; }
  void draw_run(int x, int y, std::string_view chars, Rgb text, Rgb background) override;
  void fill(const Rect& area, Rgb colour) override;
  void scroll_up(const Rect& area, int distance) override;
  void invalidate(std::optional<Rect> area) override;
  Rect begin_paint() override;
  void end_paint() override { paint_.end(); }
  void show_caret(const Rect& bar) override { caret_ = bar; }
  void remove_caret() override { caret_.reset(); }
  void begin_magnifier() override { magnifying_ = true; }
  void show_magnified(const Rect& source) override { magnified_.push_back(source); }
  void end_magnifier() override { magnifying_ = false; }
  bool copy_to_clipboard(std::string_view text) override;
  std::optional<std::string> clipboard_text() override;

  // What a test arranges.
  void set_desktop(const DesktopMetrics& desktop) { desktop_ = desktop; }
  void set_active(bool active) { active_ = active; }
  // A font face the platform does not have: create_font fails for it.
  void set_missing_font(std::string face) { missing_font_ = std::move(face); }
  // While unavailable, the clipboard cannot be opened.
  void set_clipboard_available(bool available) { clipboard_available_ = available; }
  void set_clipboard(std::optional<std::string> text) { clipboard_ = std::move(text); }
  // Drawn runs are kept only while recording.
  void record_runs(bool on) { recording_ = on; }

  // What a test checks.
  bool created() const { return created_; }
  const std::string& title() const { return title_; }
  int beeps() const { return beeps_; }
  const FontRequest& font_request() const { return font_request_; }
  std::optional<ShowMode> shown() const { return shown_; }
  Size smallest_size() const { return smallest_; }
  Size largest_size() const { return largest_; }
  const std::optional<Rect>& caret() const { return caret_; }
  bool magnifying() const { return magnifying_; }
  const std::vector<Rect>& magnified_views() const { return magnified_; }
  const std::optional<std::string>& clipboard() const { return clipboard_; }
  const std::vector<Rect>& painted_areas() const { return painted_; }
  const std::vector<DrawnRun>& drawn_runs() const { return runs_; }
  void clear_records();
  int pixel_scrolls() const { return pixel_scrolls_; }
  int runs_drawn() const { return runs_drawn_; }

  char char_at(int column, int row) const;
  Rgb text_colour_at(int column, int row) const;
  Rgb background_at(int column, int row) const;
  // One row a line, trailing blanks removed, in UTF-8.
  std::string dump_text() const;

 private:
  struct Cell {
    char character = ' ';
    Rgb text;
    Rgb background;
  };
  Rect client_area() const;
  // The cells whose top-left corner lies in `area`.
  void for_cells_in(const Rect& area, const std::function<void(Cell&)>& action);
  Cell* cell_at_pixel(int x, int y);
  const Cell* cell(int column, int row) const;

  EventQueue& events_;
  DesktopMetrics desktop_;
  FontRequest font_request_;
  FontMetrics metrics_;
  std::string missing_font_;
  bool created_ = false;
  bool active_ = false;
  std::string title_;
  Size size_;
  Rect rect_;
  Size smallest_;
  Size largest_;
  std::optional<ShowMode> shown_;
  int beeps_ = 0;
  int columns_ = 0;
  int rows_ = 0;
  std::vector<Cell> cells_;
  WindowPaint paint_;
  std::vector<Rect> painted_;
  bool recording_ = false;
  std::vector<DrawnRun> runs_;
  int runs_drawn_ = 0;
  int pixel_scrolls_ = 0;
  std::optional<Rect> caret_;
  bool magnifying_ = false;
  std::vector<Rect> magnified_;
  bool clipboard_available_ = true;
  std::optional<std::string> clipboard_;
};

}  // namespace zorave::platform
