// SPDX-License-Identifier: GPL-3.0-or-later
// A braille display: a row of cells that shows text with a cursor, and the
// keys on it (panning, routing keys over the cells, a braille keyboard).
// The display may go away and come back (its server stopped and started):
// every operation says so instead of failing the program.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zorave::platform {

// A key of the display that the program takes; the others are left to the
// display's own service.
struct BrailleKey {
  enum class Kind : uint8_t {
    kPanLeft,   // the window one display width to the left
    kPanRight,  // the window one display width to the right
    kLineUp,    // the line above the one shown
    kLineDown,  // the line below
    kRoute,     // the routing key over a cell; `argument` is the cell, 0-based
    kDots,      // the braille keyboard; `argument` holds the dots typed
  };
  // Dot 1 is bit 0 ... dot 8 is bit 7; the space bar pressed with them (or
  // alone) adds kSpaceBar.
  static constexpr int kSpaceBar = 1 << 8;

  Kind kind = Kind::kDots;
  int argument = 0;

  bool operator==(const BrailleKey&) const = default;
};

class BrailleDisplay {
 public:
  virtual ~BrailleDisplay() = default;
  // Connects to the display when it is not connected; true when it is now.
  virtual bool connect() = 0;
  virtual bool connected() const = 0;
  // The number of cells of the row shown; 0 while not connected.
  virtual int columns() const = 0;
  // Shows Windows-1252 text, one character a cell (cut or padded with
  // blanks to the display's width), with the cursor on cell `cursor`
  // (0-based; -1: no cursor). False when the display went away, which
  // leaves it not connected.
  virtual bool show(std::string_view text, int cursor) = 0;
  // The next key pressed, without waiting; nothing when none is waiting or
  // the display went away (then it is not connected any more).
  virtual std::optional<BrailleKey> read_key() = 0;
  // Whether the display runs in real time, beside the program's own event
  // queue: a wait for events must then also watch it (wait_input).
  virtual bool needs_watching() const { return false; }
  // Waits up to `milliseconds` for a key or for the display to go away;
  // true when there is something to read. Without a connection it just
  // waits.
  virtual bool wait_input(int /*milliseconds*/) { return false; }
};

}  // namespace zorave::platform
