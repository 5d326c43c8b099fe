// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/screen_buffer.h"

#include <algorithm>

namespace zorave::console {

// Keeps the screen's cells and tells a view which parts need showing. write() stores bytes at the
// cursor and gathers the touched columns of a row into one range, shown at the end or by
// next_row() before the cursor leaves the row. Clearing the whole screen and moving the cursor do
// not notify a view.
void ScreenBuffer::clear() {
  characters_.fill(' ');
  attributes_.fill(attribute_);
}

void ScreenBuffer::write(std::string_view bytes, ScreenView& view) {
  // The range starts empty and grows by touch(): writing "ab" at 0-based column 5 gives first 5
  // and last 7.
  int first = column_;
  int last = column_;
  const auto touch = [&](int column) {
    first = std::min(first, column);
    last = std::max(last, column + 1);
  };
  for (const char byte : bytes) {
    const auto code = static_cast<uint8_t>(byte);
    if (code == 7) {
      view.bell();
    } else if (code == 8) {
      if (column_ > 0) {
        --column_;
        characters_[cell(row_, column_)] = ' ';
        attributes_[cell(row_, column_)] = attribute_;
        touch(column_);
      }
    } else if (code == 10) {
      next_row(view, first, last);
    } else if (code == 13) {
      column_ = 0;
    } else if (code >= 32) {
      // The wrap waits for a further character, so text that exactly fills the bottom row does not
      // scroll the screen.
      if (column_ == kColumns) next_row(view, first, last);
      characters_[cell(row_, column_)] = code;
      attributes_[cell(row_, column_)] = attribute_;
      touch(column_);
      ++column_;
    }
  }
  last = std::min(last, kColumns);
  if (first < last) view.show_row_part(row_, first, last);
}

// The old row must be shown first, because scrolling moves its cells. The range is then emptied
// for the new row.
void ScreenBuffer::next_row(ScreenView& view, int& first, int& last) {
  last = std::min(last, kColumns);
  if (first < last) view.show_row_part(row_, first, last);
  column_ = 0;
  if (row_ + 1 < kRows) {
    ++row_;
  } else {
    scroll_up();
    view.scrolled();
  }
  first = last = 0;
}

void ScreenBuffer::scroll_up() {
  std::copy(characters_.begin() + kColumns, characters_.end(), characters_.begin());
  std::copy(attributes_.begin() + kColumns, attributes_.end(), attributes_.begin());
  std::fill(characters_.end() - kColumns, characters_.end(), ' ');
  std::fill(attributes_.end() - kColumns, attributes_.end(), attribute_);
}

void ScreenBuffer::clear_to_end_of_line(ScreenView& view) {
  // With the cursor past the last column nothing is cleared.
  const int start = std::min(column_, kColumns);
  std::fill(characters_.begin() + cell(row_, start), characters_.begin() + cell(row_, kColumns),
            ' ');
  std::fill(attributes_.begin() + cell(row_, start), attributes_.begin() + cell(row_, kColumns),
            attribute_);
  if (start < kColumns) view.show_row_part(row_, start, kColumns);
}

void ScreenBuffer::go_to_position(int column, int row) {
  column_ = std::clamp(column, 1, kColumns) - 1;
  row_ = std::clamp(row, 1, kRows) - 1;
}

uint8_t ScreenBuffer::character_at(int row, int column) const {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return ' ';
  return characters_[cell(row - 1, column - 1)];
}

uint8_t ScreenBuffer::attribute_at(int row, int column) const {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return 0;
  return attributes_[cell(row - 1, column - 1)];
}

}  // namespace zorave::console
