// SPDX-License-Identifier: GPL-3.0-or-later
// Screen review: a review cursor moves over the console screen and reads it
// aloud (characters, words, rows, the coloured field under the cursor, or a
// range), searches it, jumps to a row and column, and copies it. The screen
// is read from the console's buffer; only the console cursor moves, and it
// goes back where it was when the review ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"

namespace zorave::console {

// What the screen review asks of the talking services.
class ReviewSpeech {
 public:
  virtual ~ReviewSpeech() = default;
  virtual void play_character(uint8_t code) = 0;
  virtual void play_prompt(std::string_view name) = 0;
  virtual void speak_text(std::string_view text) = 0;
  virtual void spell(std::string_view text) = 0;
  virtual void tick() = 0;
  // Empties the key queue, then sounds the error tone.
  virtual void error_beep() = 0;
  // True while something is heard; a waiting key silences it and gives false.
  virtual bool speech_busy() = 0;
  // A speech engine speaks text, rather than the recordings and the
  // built-in synthesizer.
  virtual bool engine_active() = 0;
};

class ScreenReview {
 public:
  ScreenReview(Console& console, ReviewSpeech& speech) : console_(console), speech_(speech) {}

  // Runs the review until Escape.
  void screen_review();

  // Kept from one review to the next: F5 replaces it, Ctrl+F5 searches for
  // it again.
  const std::string& search_text() const { return search_text_; }

 private:
  struct Field {
    int first;
    int last;
  };

  // Each key handler returns false for Escape.
  bool handle_character(uint8_t key);
  void handle_extended(uint8_t code);
  void keep_in_bounds();
  void refuse();  // error beep, tick, error beep
  void reading_command(uint8_t first);
  void read_range(int first_row, int first_column, int last_row, int last_column,
                  bool restore_cursor);
  void read_row() { read_range(row_, 1, row_, kColumns, true); }
  void read_row_words(int row, int& column, int last_column);
  // Reads the word at `column` of `row`, not beyond `limit`, and moves
  // `column` just past it; false when only blanks were there.
  bool read_word(int row, int& column, int limit);
  void speak_word(const std::string& word, int run_length);
  Field field() const;
  void read_field(int first, int last) { read_range(row_, first, row_, last, true); }
  void next_field();
  void read_word_at_cursor();
  void previous_word();
  void next_word();
  void search();
  void search_again();
  void go_to_row_and_column();
  void first_letter();
  void last_letter();
  void copy_screen();
  void left();
  void right();
  void up();
  void down();

  uint8_t at(int row, int column) const { return console_.character_at(row, column); }
  bool blank(int row, int column) const { return at(row, column) == ' '; }
  // The column just after the last non-blank character of the row (1 for a
  // blank row).
  int after_last_non_blank(int row) const;

  Console& console_;
  ReviewSpeech& speech_;
  std::string search_text_;
  int row_ = 1;
  int column_ = 1;  // 1..81: 81 is the place after the last column
};

}  // namespace zorave::console
