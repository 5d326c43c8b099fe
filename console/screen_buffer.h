// SPDX-License-Identifier: GPL-3.0-or-later
// The text screen: 80 x 25 cells of character and attribute, the console
// cursor, and the rules for writing bytes at the cursor.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zorave::console {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

// What the screen asks of whoever shows it.
class ScreenView {
 public:
  virtual ~ScreenView() = default;
  // Columns [first, last) of a row, 0-based, changed since they were shown.
  virtual void show_row_part(int row, int first, int last) = 0;
  // The whole screen moved up one row.
  virtual void scrolled() = 0;
  virtual void bell() = 0;
};

class ScreenBuffer {
 public:
  ScreenBuffer() { clear(); }

  // Blanks every cell in the current attribute.
  void clear();
  // Writes bytes at the cursor: 7 rings, 8 backs up over a blank, 10 goes to
  // the start of the next row, 13 to the start of the row, 32..255 are
  // stored; every other byte is ignored. A character written in the last
  // column leaves the cursor past it; the next printable one wraps first.
  void write(std::string_view bytes, ScreenView& view);
  void clear_to_end_of_line(ScreenView& view);

  // 1-based positions, each clamped to the screen.
  void go_to_position(int column, int row);
  int current_column() const { return column_ + 1; }  // 1..81
  int current_row() const { return row_ + 1; }

  // 1-based; a blank (attribute 0) outside the screen.
  uint8_t character_at(int row, int column) const;
  uint8_t attribute_at(int row, int column) const;

  uint8_t text_attribute() const { return attribute_; }
  void set_text_attribute(uint8_t attribute) { attribute_ = attribute; }

  // 0-based cell access for drawing.
  const uint8_t* row_characters(int row) const { return &characters_[cell(row, 0)]; }
  const uint8_t* row_attributes(int row) const { return &attributes_[cell(row, 0)]; }

 private:
  static size_t cell(int row, int column) { return static_cast<size_t>(row * kColumns + column); }
  void next_row(ScreenView& view, int& first, int& last);
  void scroll_up();

  std::array<uint8_t, kColumns * kRows> characters_{};
  std::array<uint8_t, kColumns * kRows> attributes_{};
  int column_ = 0;  // 0..80
  int row_ = 0;     // 0..24
  uint8_t attribute_ = 0x0F;
};

}  // namespace zorave::console
