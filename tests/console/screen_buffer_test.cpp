// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/screen_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorave::console {
namespace {

// These tests write text into a real ScreenBuffer and then compare its cells, attributes and
// cursor with literal values. The view handed to write takes the place of a display: it draws
// nothing and just records the row parts, scrolls and bells it is told of. go_to_position takes
// the column first, while character_at and attribute_at take the row first, and all three count
// from 1.
struct RecordingView : ScreenView {
  struct Part {
    int row, first, last;
    bool operator==(const Part&) const = default;
  };
  std::vector<Part> parts;
  int scrolls = 0;
  int bells = 0;
  void show_row_part(int row, int first, int last) override { parts.push_back({row, first, last}); }
  void scrolled() override { ++scrolls; }
  void bell() override { ++bells; }
};

std::string row_text(const ScreenBuffer& screen, int row) {
  std::string text;
  for (int column = 1; column <= kColumns; ++column) {
    text.push_back(static_cast<char>(screen.character_at(row, column)));
  }
  // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the result is the
  // empty string.
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(ScreenBuffer, CursorStaysPastTheLastColumnUntilTheNextCharacter) {
  ScreenBuffer screen;
  RecordingView view;
  screen.write(std::string(80, 'x'), view);
  EXPECT_EQ(screen.current_column(), 81);
  EXPECT_EQ(screen.current_row(), 1);
  screen.write("y", view);
  EXPECT_EQ(screen.current_row(), 2);
  EXPECT_EQ(screen.current_column(), 2);
  EXPECT_EQ(screen.character_at(2, 1), 'y');
}

TEST(ScreenBuffer, LineFeedOnTheLastRowScrolls) {
  ScreenBuffer screen;
  RecordingView view;
  for (int row = 1; row <= kRows; ++row) {
    // Row 25 gets no line end, so the screen is full but has not scrolled before the lone line
    // feed.
    screen.write("row " + std::to_string(row) + (row < kRows ? "\r\n" : ""), view);
  }
  screen.set_text_attribute(0x1E);
  screen.write("\n", view);
  EXPECT_EQ(view.scrolls, 1);
  EXPECT_EQ(row_text(screen, 1), "row 2");
  EXPECT_EQ(row_text(screen, 24), "row 25");
  EXPECT_EQ(row_text(screen, 25), "");
  // The row that scrolls in takes the attribute current at that moment, not the one the text was
  // written with.
  EXPECT_EQ(screen.attribute_at(25, 80), 0x1E);
  EXPECT_EQ(screen.current_row(), 25);
  EXPECT_EQ(screen.current_column(), 1);
}

TEST(ScreenBuffer, ControlBytes) {
  struct Case {
    std::string bytes;
    std::string row;
    int column;
  };
  // The last case passes its length because of the NUL inside, and its literal is split so that b
  // is not read as a further hex digit of \x0c.
  const Case cases[] = {
      {"a\tb", "ab", 3},       // tab and other controls are ignored
      {"\b", "", 1},           // backspace at column 1 does nothing
      {"abcde\b", "abcd", 5},  // in column 6 it blanks column 5
      {"abc\rX", "Xbc", 2},    // carriage return goes to column 1
      {std::string("a\0\x1b\x0c"
                   "b",
                   5),
       "ab", 3},
  };
  for (const Case& c : cases) {
    ScreenBuffer screen;
    RecordingView view;
    screen.write(c.bytes, view);
    EXPECT_EQ(row_text(screen, 1), c.row);
    EXPECT_EQ(screen.current_column(), c.column);
  }
  ScreenBuffer screen;
  RecordingView view;
  screen.write("\x07", view);
  EXPECT_EQ(view.bells, 1);
}

TEST(ScreenBuffer, DrawsOnlyTheTouchedPartOfEachRow) {
  ScreenBuffer screen;
  RecordingView view;
  screen.go_to_position(10, 3);
  screen.write("abc\r\nde", view);
  // Parts count from 0 and end one past the last column: three characters from column 10 of row 3
  // are {2, 9, 12}.
  EXPECT_EQ(view.parts, (std::vector<RecordingView::Part>{{2, 9, 12}, {3, 0, 2}}));
}

TEST(ScreenBuffer, PositionsAreClampedAndOutsideCellsAreBlank) {
  ScreenBuffer screen;
  screen.go_to_position(0, 0);
  EXPECT_EQ(screen.current_column(), 1);
  EXPECT_EQ(screen.current_row(), 1);
  screen.go_to_position(200, 30);
  EXPECT_EQ(screen.current_column(), 80);
  EXPECT_EQ(screen.current_row(), 25);
  for (auto [row, column] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}}) {
    EXPECT_EQ(screen.character_at(row, column), ' ');
    EXPECT_EQ(screen.attribute_at(row, column), 0);
  }
}

TEST(ScreenBuffer, ClearToEndOfLineKeepsTheCursor) {
  ScreenBuffer screen;
  RecordingView view;
  screen.write("abcdef", view);
  screen.go_to_position(3, 1);
  screen.clear_to_end_of_line(view);
  EXPECT_EQ(row_text(screen, 1), "ab");
  EXPECT_EQ(screen.current_column(), 3);
}

}  // namespace
}  // namespace zorave::console
