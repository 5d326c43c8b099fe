// SPDX-License-Identifier: GPL-3.0-or-later
// The window side of the console: creating the window from the display
// settings, drawing the touched runs of the text screen in palette colours,
// painting, scrolling, the caret and the right-button magnifier.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/display_settings.h"
#include "console/screen_buffer.h"
#include "platform/platform.h"

namespace zorave::console {

class ConsoleWindow {
 public:
  ConsoleWindow(platform::Platform& platform, ScreenBuffer& screen);

  bool created() const { return created_; }
  // Reads the display settings and creates, shows and paints the window;
  // the screen is blanked in the configured attribute. False when the
  // platform could not make a window.
  bool create();
  // Deletes the font's use and the window.
  void destroy();
  // The window was destroyed from outside: nothing is left to release.
  void forget() { created_ = false; }
  const DisplaySettings& settings() const { return settings_; }

  // Columns [first, last) of a row, 0-based, in runs of equal attribute.
  void draw_row_part(int row, int first, int last);
  // The screen moved up one row: brought up to date by copying pixels or by
  // painting it all again.
  void scrolled();
  // Paints the cells under the area waiting to be painted, if any.
  void paint();

  // The caret under the cursor's cell.
  void show_caret();
  void remove_caret();

  void on_right_button_down(int x, int y);
  void on_mouse_move(int x, int y);
  void on_right_button_up();

  void set_title(const std::string& title);

 private:
  // The platform's desktop facts, held to what a screen can hold.
  platform::DesktopMetrics desktop() const;
  platform::Size window_size() const;
  platform::Rect grid_rect() const;
  void set_size_limits();
  void show_magnified(int x, int y);

  platform::Window& window_;
  platform::Platform& platform_;
  ScreenBuffer& screen_;
  DisplaySettings settings_;
  std::optional<std::string> face_name_;
  bool created_ = false;
  bool caret_shown_ = false;
  bool magnifying_ = false;
  int cell_width_ = 8;
  int cell_height_ = 16;
  int ascent_ = 12;
  int overhang_ = 0;
  platform::Size size_;  // the window's size when it was made
};

}  // namespace zorave::console
