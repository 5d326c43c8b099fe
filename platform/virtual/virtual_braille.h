// SPDX-License-Identifier: GPL-3.0-or-later
// The braille display of the virtual platform: it records every row of
// cells shown, and a test presses its keys, takes it away and brings it
// back. A key pressed also wakes a program that waits for events, as a
// real display's input does.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/braille.h"
#include "platform/events.h"

namespace zorave::platform {

class VirtualBrailleDisplay final : public BrailleDisplay {
 public:
  static constexpr int kDefaultColumns = 40;

  struct Shown {
    std::string text;  // exactly `columns` characters, Windows-1252
    int cursor;        // 0-based cell, -1 for none
    bool operator==(const Shown&) const = default;
  };

  explicit VirtualBrailleDisplay(EventQueue& events, int columns = kDefaultColumns)
      : events_(events), columns_(columns) {}

  bool connect() override;
  bool connected() const override { return connected_; }
  int columns() const override { return connected_ ? columns_ : 0; }
  bool show(std::string_view text, int cursor) override;
  std::optional<BrailleKey> read_key() override;

  // The test's side.
  void press(BrailleKey key);
  // The display goes away (its server stops) or can be reached again.
  void set_present(bool present);
  // What the display shows now; empty text before anything was shown.
  const Shown& showing() const { return showing_; }
  // Everything shown, in order.
  const std::vector<Shown>& history() const { return history_; }
  int connection_attempts() const { return attempts_; }

 private:
  EventQueue& events_;
  int columns_;
  bool present_ = true;
  bool connected_ = false;
  int attempts_ = 0;
  Shown showing_{"", -1};
  std::vector<Shown> history_;
  std::deque<BrailleKey> keys_;
};

}  // namespace zorave::platform
