// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/screen_review.h"

#include <algorithm>

#include "console/key_codes.h"
#include "text/characters.h"

namespace zorave::console {
namespace {

// Lets the user move a reading position over the screen and hear what stands there.
// screen_review() places the console cursor at row_ and column_, reads a key, passes it to
// handle_character() or handle_extended(), and then calls keep_in_bounds(). Commands may therefore
// step just outside the screen and leave the correction to that call. Longer stretches go through
// read_range(), which speaks whole rows or works word by word. Escape ends the loop and the
// console cursor goes back to where it was.
constexpr int kLastColumn = kColumns + 1;  // the place after the last column

namespace code = key_code;

constexpr size_t kMostRepeats = 3;

// These characters end a screen field even where the attribute stays the same.
bool is_delimiter(uint8_t c) {
  return c == '!' || c == ':' || c == '?' || c == '|' || (c >= 176 && c <= 223);
}

}  // namespace

void ScreenReview::screen_review() {
  const Console::CursorOwnerScope owner(console_, Console::CursorOwner::kScreenReview);
  speech_.error_beep();
  const int saved_column = console_.current_column();
  const int saved_row = console_.current_row();
  column_ = saved_column;
  row_ = saved_row;
  for (;;) {
    console_.go_to_position(column_, row_);
    const uint8_t key = console_.read_key();
    if (key == code::kExtended) {
      handle_extended(console_.read_key());
    } else if (!handle_character(key)) {
      break;
    }
    keep_in_bounds();
  }
  speech_.error_beep();
  speech_.error_beep();
  console_.go_to_position(saved_column, saved_row);
}

// Column 0 becomes 1 and column 82 becomes 80, while 81 is allowed to stand. Clearing the key
// queue stops a held-down key from running against the edge again and again.
void ScreenReview::keep_in_bounds() {
  const auto correct = [this](int& value, int lowest, int highest, int above) {
    if (value >= lowest && value <= highest) return;
    speech_.error_beep();
    console_.key_queue().clear();
    value = value < lowest ? lowest : above;
  };
  correct(column_, 1, kLastColumn, kColumns);
  correct(row_, 1, kRows, kRows);
}

void ScreenReview::refuse() {
  speech_.error_beep();
  speech_.tick();
  speech_.error_beep();
}

bool ScreenReview::handle_character(uint8_t key) {
  switch (key) {
    case code::kEscape:
      return false;
    case code::kEnter:
      // From the bottom row this gives 26, which keep_in_bounds() turns back to 25.
      ++row_;
      column_ = 1;
      speech_.tick();
      break;
    case ' ':
      read_row();
      break;
    case code::kTab:
      next_field();
      break;
    case code::kBackspace:
      left();
      break;
    case code::kCtrlC:
      copy_screen();
      break;
    case code::kCtrlK:
    case code::kCtrlL:
      speech_.speak_text(std::to_string(row_) + " " + std::to_string(column_));
      break;
    default:
      if (text::is_ascii_letter(key)) {
        reading_command(key);
      } else {
        refuse();
      }
  }
  return true;
}

void ScreenReview::handle_extended(uint8_t key) {
  switch (key) {
    case code::kF1:
      read_word_at_cursor();
      break;
    case code::kCtrlF1: {
      const Field cells = field();
      read_field(cells.first, cells.last);
      break;
    }
    case code::kF5:
      search();
      break;
    case code::kCtrlF5:
      search_again();
      break;
    case code::kF6:
      go_to_row_and_column();
      break;
    case code::kHome:
      column_ = 1;
      break;
    case code::kEnd:
      column_ = after_last_non_blank(row_);
      break;
    case code::kUp:
      up();
      break;
    case code::kDown:
      down();
      break;
    case code::kPageUp:
    case code::kPageDown:
      row_ = key == code::kPageUp ? 1 : kRows;
      column_ = 1;
      read_row();
      break;
    case code::kLeft:
      left();
      break;
    case code::kRight:
      right();
      break;
    case code::kCtrlLeft:
      previous_word();
      break;
    case code::kCtrlRight:
      next_word();
      break;
    case code::kCtrlPageUp:
      first_letter();
      break;
    case code::kCtrlPageDown:
      last_letter();
      break;
    default:
      refuse();
  }
}

// The first key names where the range starts (F: at the cursor, I: at the
// beginning, T or L: all of it), the second its extent (C: the screen
// field, L: the row, T: the screen).
void ScreenReview::reading_command(uint8_t first) {
  char where = text::to_upper_ascii(static_cast<char>(first));
  if (where == 'L') where = 'T';
  // A wrong first key is refused before a second one is read.
  if (where != 'F' && where != 'I' && where != 'T') return refuse();
  const char extent = text::to_upper_ascii(static_cast<char>(console_.read_key()));
  if (extent != 'C' && extent != 'L' && extent != 'T') return refuse();
  const int from = where == 'F' ? column_ : 1;
  if (extent == 'T') {
    const int first_row = where == 'F' ? row_ : 1;
    // Reads from the top of the screen up to the cell left of the cursor. For a cursor in column 1
    // the end column is 0, so nothing of its own row is read.
    if (where == 'I') return read_range(1, 1, row_, column_ - 1, false);
    return read_range(first_row, from, kRows, kColumns, false);
  }
  if (extent == 'L') {
    return read_range(row_, from, row_, where == 'I' ? column_ - 1 : kColumns, true);
  }
  const Field cells = field();
  read_field(where == 'F' ? column_ : cells.first, where == 'I' ? column_ : cells.last);
}

// Both ends are included. Rows before the last are read to column 80, and a waiting key stops the
// reading between rows or, without the engine, between words.
void ScreenReview::read_range(int first_row, int first_column, int last_row, int last_column,
                              bool restore_cursor) {
  // Only a range within one row can be empty as a whole.
  if (first_row == last_row && last_column < first_column) return speech_.error_beep();
  const int saved_row = row_;
  const int saved_column = column_;
  int column = first_column;
  for (int row = first_row; row <= last_row; ++row) {
    row_ = row;
    const int last = row == last_row ? std::min(last_column, kColumns) : kColumns;
    // An active speech engine gets the row as one text; otherwise each word is handled separately.
    if (speech_.engine_active()) {
      std::string text;
      for (; column <= last; ++column) text += static_cast<char>(at(row, column));
      if (!text.empty()) speech_.speak_text(text);
    } else {
      read_row_words(row, column, last);
    }
    // Leaves the cursor where reading got to if a key breaks off the loop.
    column_ = std::min(column, kLastColumn);
    if (console_.key_available()) break;
    column = 1;
    column_ = 1;
    speech_.tick();
  }
  speech_.speech_busy();
  // A range that reaches the right edge ends after the row's text and not in its trailing blanks.
  if (last_column == kColumns) column_ = after_last_non_blank(row_);
  if (restore_cursor) {
    row_ = saved_row;
    column_ = saved_column;
  }
}

void ScreenReview::read_row_words(int row, int& column, int last_column) {
  while (column <= last_column) {
    // When only blanks remain, read_word() leaves `column` alone and the loop below moves it past
    // the limit, which ends the outer loop.
    read_word(row, column, last_column);
    while (column <= last_column && blank(row, column)) ++column;
    if (console_.key_available()) return;
  }
}

// The limit is included. `column` moves past the word only if one was found; otherwise it is
// unchanged and the result is false.
bool ScreenReview::read_word(int row, int& column, int limit) {
  int cell = column;
  while (cell < limit && blank(row, cell)) ++cell;
  if (cell > limit || blank(row, cell)) return false;
  // The console cursor follows each cell, including those not kept in the word.
  const auto collect = [&](std::string& into, bool keep) {
    if (keep) into += static_cast<char>(at(row, cell));
    console_.go_to_position(cell, row);
    ++cell;
  };
  std::string word;
  // The first character is taken whatever it is, so a sign directly before word characters is read
  // together with them.
  collect(word, true);
  while (cell <= limit && text::is_review_word_character(at(row, cell))) collect(word, true);
  // Five dashes, if a dash is no word character, give the word "---" and a run of 5.
  int run = 1;
  if (word.size() == 1) {
    // A run of one character is heard at most three times.
    while (cell <= limit && at(row, cell) == static_cast<uint8_t>(word.front())) {
      ++run;
      collect(word, word.size() < kMostRepeats);
    }
  }
  column = cell;
  speak_word(word, run);
  return true;
}

// A word of several characters, all consonants, is spelled; a single character or a run is spoken.
// Three ticks follow when a run was longer than what is heard, so 4 dashes tick and 3 do not.
void ScreenReview::speak_word(const std::string& word, int run_length) {
  if (run_length > 1 || word.size() == 1) {
    speech_.speak_text(word);
    if (run_length > static_cast<int>(kMostRepeats)) {
      for (size_t k = 0; k < kMostRepeats; ++k) speech_.tick();
    }
  } else if (std::all_of(word.begin(), word.end(), text::is_spelling_consonant)) {
    speech_.spell(word);
  } else {
    speech_.speak_text(word);
  }
}

// The cells around the cursor with its cell's attribute and no delimiter;
// the cursor's own cell always belongs to it.
ScreenReview::Field ScreenReview::field() const {
  // The place after the last column has no cell of its own, so column 80 stands in for it.
  const int column = std::min(column_, kColumns);
  const uint8_t reference = console_.attribute_at(row_, column);
  const auto inside = [&](int cell) {
    return console_.attribute_at(row_, cell) == reference && !is_delimiter(at(row_, cell));
  };
  int first = column - 1;
  while (first >= 1 && inside(first)) --first;
  int last = column + 1;
  while (last <= kColumns && inside(last)) ++last;
  // Both loops stop on the first cell outside the field, hence the step back at each end.
  return {first + 1, last - 1};
}

void ScreenReview::next_field() {
  // Steps over one separating cell: a field that ends in column 10 leads to column 12.
  const int next = field().last + 2;
  if (next > kColumns) {
    column_ = after_last_non_blank(row_);
    return;
  }
  column_ = next;
  speech_.tick();
}

void ScreenReview::read_word_at_cursor() {
  // With the engine active, a waiting key skips the reading and the cursor stays.
  if (!(speech_.engine_active() && console_.key_available())) {
    int column = column_;
    read_word(row_, column, kColumns);
    column_ = column;
  }
  // At the right edge the cursor is brought back to just after the row's text.
  if (column_ < kColumns) return;
  const int end = after_last_non_blank(row_);
  if (end == column_) return;
  column_ = end;
  speech_.tick();
}

// Words here are separated by blanks alone, and the search stays on the row. A word that begins in
// column 1 is reached with a beep instead of a tick, because nothing lies before it.
void ScreenReview::previous_word() {
  int cell = column_ - 1;
  while (cell >= 1 && blank(row_, cell)) --cell;
  if (cell < 1) {
    speech_.error_beep();
    column_ = 1;
    return;
  }
  while (cell >= 1 && !blank(row_, cell)) --cell;
  column_ = cell + 1;
  if (cell >= 1) {
    speech_.tick();
  } else {
    speech_.error_beep();
  }
}

void ScreenReview::next_word() {
  int cell = column_;
  while (cell <= kColumns && !blank(row_, cell)) ++cell;
  while (cell <= kColumns && blank(row_, cell)) ++cell;
  if (cell <= kColumns) {
    column_ = cell;
    speech_.tick();
  } else {
    speech_.error_beep();
    column_ = after_last_non_blank(row_);
  }
}

void ScreenReview::search() {
  speech_.speak_text("Qual texto");
  // The earlier text goes at once, so an abandoned search leaves nothing for search_again().
  search_text_.clear();
  for (;;) {
    const uint8_t key = console_.read_key();
    if (key == code::kEscape) {
      // Abandoned: nothing typed is kept.
      search_text_.clear();
      return;
    }
    if (key == code::kEnter) break;
    if (key == code::kBackspace) {
      if (search_text_.empty()) continue;
      const auto removed = static_cast<uint8_t>(search_text_.back());
      search_text_.pop_back();
      speech_.play_prompt("_DEL");
      speech_.play_character(removed);
      continue;
    }
    search_text_ += static_cast<char>(key);
    speech_.play_character(key);
    if (key == code::kExtended) {
      // Both bytes of an extended key belong to the text, whatever the
      // code byte is.
      const uint8_t extended = console_.read_key();
      search_text_ += static_cast<char>(extended);
      speech_.play_character(extended);
    }
  }
  search_again();
}

void ScreenReview::search_again() {
  if (!search_text_.empty()) {
    // Goes down to the bottom row without starting over at the top. Each row is searched by
    // itself, so text that runs on into the next row is not found.
    for (int row = row_; row <= kRows; ++row) {
      std::string cells;
      for (int column = 1; column <= kColumns; ++column)
        cells += static_cast<char>(at(row, column));
      // On the cursor's row only the cells right of the cursor count.
      const size_t from = row == row_ ? static_cast<size_t>(std::min(column_, kColumns)) : 0;
      // A 1-based column used as a 0-based offset points one cell further: column 5 starts the
      // search at cell 6, so repeating it does not find the same place again.
      const size_t found = cells.find(search_text_, from);
      if (found == std::string::npos) continue;
      row_ = row;
      column_ = static_cast<int>(found) + 1;
      speech_.tick();
      return;
    }
  }
  speech_.error_beep();
  speech_.error_beep();
}

// Takes exactly four digits, two for each number: 0540 is row 5, column 40. Any other key cancels
// and leaves the position as it was.
void ScreenReview::go_to_row_and_column() {
  speech_.speak_text("Entre linha e coluna");
  int digits[4] = {};
  for (int& digit : digits) {
    const uint8_t key = console_.read_key();
    if (key < '0' || key > '9') {
      speech_.error_beep();
      speech_.error_beep();
      return;
    }
    speech_.play_character(key);
    digit = key - '0';
  }
  // Values such as 00 or 99 are corrected by keep_in_bounds() after the command.
  row_ = digits[0] * 10 + digits[1];
  column_ = digits[2] * 10 + digits[3];
}

void ScreenReview::first_letter() {
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      if (!text::is_ascii_letter(at(row, column))) continue;
      row_ = row;
      column_ = column;
      return read_row();
    }
  }
  // Without a letter on the screen the position does not change.
  read_row();
}

void ScreenReview::last_letter() {
  for (int row = kRows; row >= 1; --row) {
    for (int column = kColumns; column >= 1; --column) {
      if (!text::is_ascii_letter(at(row, column))) continue;
      row_ = row;
      column_ = column;
      return read_row();
    }
  }
  read_row();
}

void ScreenReview::copy_screen() {
  std::string text;
  // Each of the 25 rows takes 80 characters and a two-byte line end; trailing blanks are kept.
  text.reserve(static_cast<size_t>(kRows * (kColumns + 2) + 1));
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) text += static_cast<char>(at(row, column));
    text += "\r\n";
  }
  console_.copy_text_to_clipboard(text);
}

void ScreenReview::left() {
  if (column_ == 1) {
    // The bounds rule adds its own error beep and puts the column back.
    speech_.error_beep();
    column_ = 0;
    return;
  }
  --column_;
  speech_.play_character(at(row_, column_));
}

// Speaks the cell being left. From column 81 the step to 82 is corrected to 80 with a beep.
void ScreenReview::right() {
  speech_.play_character(at(row_, column_));
  ++column_;
}

// At the top row the beep is followed by reading that same row again.
void ScreenReview::up() {
  if (row_ == 1) {
    speech_.error_beep();
  } else {
    --row_;
  }
  column_ = 1;
  read_row();
}

void ScreenReview::down() {
  if (row_ == kRows) {
    speech_.error_beep();
  } else {
    speech_.tick();
    ++row_;
  }
  column_ = 1;
  read_row();
}

// Gives 81 when column 80 is filled, which is why the bounds allow that place, and 1 for a blank
// row.
int ScreenReview::after_last_non_blank(int row) const {
  for (int column = kColumns; column >= 1; --column) {
    if (!blank(row, column)) return column + 1;
  }
  return 1;
}

}  // namespace zorave::console
