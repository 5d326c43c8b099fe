// SPDX-License-Identifier: GPL-3.0-or-later
// The speaking line editor: one line of text edited in place on the screen,
// every action heard. `read a line` is the form the programs use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/screen_review.h"

namespace zorave::console {

// What the editor asks of the talking services: what the screen review
// asks, and more.
class EditorSpeech : public ReviewSpeech {
 public:
  virtual void silence_speech() = 0;
  virtual uint8_t read_key_and_speak() = 0;
  // Speech shutdown, then start-up with the new speed.
  virtual void change_speed(int speed) = 0;
  virtual void speak_current_time() = 0;
  virtual void speak_current_date() = 0;
  virtual void play_touch_tones(std::string_view text) = 0;
  virtual void open_link_or_help(std::string_view word) = 0;
  virtual void screen_review() = 0;
};

class LineEditor {
 public:
  static constexpr int kMaximumLength = 2048;
  static constexpr int kReadALineLength = 255;

  LineEditor(Console& console, EditorSpeech& speech) : console_(console), speech_(speech) {}

  // Shared by every field: speak each typed character (F4 toggles it), and
  // let the first key typed replace what the field holds.
  bool character_echo = true;
  bool replace_on_first_key = true;

  // Edits `text` in a field at (column, row); returns the key that ended
  // editing. The text comes back without trailing blanks.
  uint8_t edit_field(std::string& text, int column, int row, bool editable, int width,
                     int maximum_length);
  // An answer typed at the cursor; empty after Escape.
  std::string read_a_line();

 private:
  struct Field;

  // Each returns the ending key when the key ends editing.
  std::optional<uint8_t> handle_character(Field& field, uint8_t key);
  std::optional<uint8_t> handle_extended(Field& field, uint8_t key, uint8_t modifiers);
  void draw(const Field& field);
  void first_key_rule(Field& field, uint8_t key);
  void insert(Field& field, uint8_t key);
  void delete_at(Field& field, bool heard, bool with_prompt);
  void backspace(Field& field);
  void delete_selection(Field& field);
  void delete_word(Field& field);
  bool previous_word(Field& field);
  bool next_word(Field& field);
  void read_word(Field& field);
  void copy(const Field& field);
  void paste(Field& field);
  void open_word(const Field& field);
  void change_speed();
  void finish(Field& field, std::string& text);

  Console& console_;
  EditorSpeech& speech_;
};

}  // namespace zorave::console
