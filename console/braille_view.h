// SPDX-License-Identifier: GPL-3.0-or-later
// The console on a braille display: the line of the console cursor (which
// is the review cursor during screen review), a display-wide window of it
// that follows the cursor, and the cursor's cell marked. It is shown anew
// whenever that part of the line or the cursor changes, from the screen
// buffer, so it does not matter whether the window can be seen.
//
// The display's keys: panning moves the window along the line, line up
// and down show the lines around it until the cursor moves; a routing key
// moves the line editor's or the review's cursor to its cell, by the Left
// and Right keys they hear; the braille keyboard types the cells of the
// console's six-key braille keyboard (dot 7 makes a letter a capital; the
// space bar with dots types a control character).
//
// A display that goes away is tried again every few seconds of the
// platform's clock and shown anew when it is back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/console.h"
#include "platform/braille.h"
#include "platform/braille_events.h"
#include "platform/clock.h"

namespace zorave::console {

class BrailleView final : public platform::BrailleWatcher {
 public:
  static constexpr uint64_t kRetryMs = 5000;

  BrailleView(Console& console, platform::BrailleDisplay& display, platform::Clock& clock)
      : console_(console), display_(display), clock_(clock) {}

  // platform::BrailleWatcher
  void on_queue_empty() override;
  bool before_wait() override;
  bool due() override;

 private:
  void take_keys();
  void act_on(const platform::BrailleKey& key);
  void pan(int cells);
  void move_line(int lines);
  void type_cell(int dots);
  void route(int cell);
  // Queues the Left or Right keys that bring the cursor nearer the routing
  // key's cell; true when some were queued.
  bool feed_route();
  void show();
  void try_again_if_due();
  // The console cursor: row 1..25 and column 0..79.
  int cursor_row() const { return console_.current_row(); }
  int cursor_column() const;

  Console& console_;
  platform::BrailleDisplay& display_;
  platform::Clock& clock_;
  int window_start_ = 0;  // the first column shown, 0-based
  int line_offset_ = 0;   // the line shown, from the cursor's
  int followed_row_ = 0;  // where the cursor was when last looked at
  int followed_column_ = -1;
  bool shown_ = false;  // what is shown is what the display holds
  std::string shown_text_;
  int shown_cursor_ = -1;
  uint64_t next_attempt_ms_ = 0;
  struct Route {
    int row;
    int column;
    int last_column;  // the cursor's column when keys were queued last; -1 first
  };
  std::optional<Route> route_;
};

}  // namespace zorave::console
