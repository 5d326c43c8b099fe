// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/line_editor.h"

#include <algorithm>
#include <optional>

#include "console/key_codes.h"
#include "text/characters.h"

namespace zorave::console {
namespace {

// Runs an editing loop over one field: scroll, draw, read a key, act on it, speak the result.
// edit_field() owns the Field and hands every key to handle_character() or handle_extended(); an
// empty result keeps the loop going, a key code ends it through finish(). The handlers share the
// Field's text, position and selection. Its text keeps a length of exactly `maximum`, so each
// insertion drops a character at the end and each deletion adds a blank there. Positions run from
// 1 to maximum + 1, the place after the last character.
constexpr uint8_t kHighlightBackground = 8;
namespace code = key_code;
// open_word() strips these characters from both ends of a word: *word*. becomes word.
constexpr std::string_view kLinkTrim = "\"(*-.<=>[_{";

}  // namespace

// The state of one field while it is edited; indexes are 1-based.
struct LineEditor::Field {
  std::string text;  // padded with blanks to exactly `maximum` characters
  int maximum = 0;
  int column = 1;
  int row = 1;
  int width = 0;
  // May be maximum + 1, where no character exists; at() must not be called for that place.
  int position = 1;
  int first_visible = 1;
  std::string entry;
  bool editable = true;
  // Holds until the first key has been handled, whatever that key was.
  bool first_key = true;
  // The anchor stays where the selection began while `end` follows the cursor, so `end` may be the
  // smaller one.
  int anchor = 0;  // selection: 0 = none
  int end = 0;

  char at(int index) const { return text[static_cast<size_t>(index - 1)]; }
  bool has_selection() const { return anchor != 0; }
  int selection_start() const { return std::min(anchor, end); }
  // The end is exclusive: anchor 5 and end 2 select characters 2, 3 and 4.
  int selection_end() const { return std::max(anchor, end); }
  void clear_selection() { anchor = end = 0; }
  // The index of the last non-blank character, 0 for a blank field.
  int last_non_blank() const {
    const size_t last = text.find_last_not_of(' ');
    return last == std::string::npos ? 0 : static_cast<int>(last) + 1;
  }
  bool holds_text_from_position() const {
    return position <= maximum && text.find_first_not_of(' ', position - 1) != std::string::npos;
  }
  void blank() { text.assign(static_cast<size_t>(maximum), ' '); }
};

uint8_t LineEditor::edit_field(std::string& text, int column, int row, bool editable, int width,
                               int maximum_length) {
  const Console::CursorOwnerScope owner(console_, Console::CursorOwner::kLineEditor);
  Field field;
  field.maximum = std::clamp(maximum_length, 0, kMaximumLength);
  field.width = std::clamp(width, 0, field.maximum);
  if (row == kRows && column + field.width - 1 >= kColumns) field.width -= 1;
  field.width = std::max(field.width, 0);
  field.column = column;
  field.row = row;
  field.editable = editable;
  field.text = text.substr(0, static_cast<size_t>(field.maximum));
  field.text.resize(static_cast<size_t>(field.maximum), ' ');
  field.entry = field.text;

  for (;;) {
    if (field.position < field.first_visible) field.first_visible = field.position;
    if (field.first_visible + field.width < field.position) {
      field.first_visible = field.position - field.width;
    }
    draw(field);
    console_.go_to_position(field.column + field.position - field.first_visible, field.row);
    uint8_t key = console_.read_key();
    speech_.silence_speech();
    const uint8_t modifiers = console_.held_modifiers();
    bool extended = key == code::kExtended;
    if (extended) {
      key = console_.read_key();
      // The Alt codes of Q, W and E are passed over: the next key counts.
      if (key == code::kAltQ || key == code::kAltW || key == code::kAltE) {
        key = console_.read_key();
        extended = key == code::kExtended;
        if (extended) key = console_.read_key();
      }
    }
    const std::optional<uint8_t> ending =
        extended ? handle_extended(field, key, modifiers) : handle_character(field, key);
    field.first_key = false;
    if (ending) {
      finish(field, text);
      return *ending;
    }
  }
}

// Draws the visible part of the text with any selection highlighted. The rest of the screen row is
// cleared as well, so nothing to the right of a field on its row survives.
void LineEditor::draw(const Field& field) {
  console_.go_to_position(field.column, field.row);
  const int first = field.first_visible;
  const int last = std::min(first + field.width, field.maximum + 1);  // exclusive
  const std::string_view text(field.text);
  // Takes 1-based positions with an exclusive end, and gives an empty view when the range is
  // empty.
  const auto part = [&](int from, int to) {
    return from < to ? text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from))
                     : std::string_view();
  };
  if (field.has_selection() && field.selection_start() < field.selection_end()) {
    // Only the part of the selection inside the visible window is highlighted: 3 to 20 in a window
    // from 10 to 15 becomes 10 to 15. A selection wholly outside collapses to an empty middle
    // part.
    const int start = std::clamp(field.selection_start(), first, last);
    const int stop = std::clamp(field.selection_end(), first, last);
    console_.write_text(part(first, start));
    // The highlight changes the console's current attribute, so it is saved here and put back
    // before the remaining text is written.
    const uint8_t attribute = console_.text_attribute();
    console_.set_background_colour(kHighlightBackground);
    console_.write_text(part(start, stop));
    console_.set_text_attribute(attribute);
    console_.write_text(part(stop, last));
  } else {
    console_.write_text(part(first, last));
  }
  console_.clear_to_end_of_line();
}

std::optional<uint8_t> LineEditor::handle_character(Field& field, uint8_t key) {
  // Copy and paste work on the selection, so it has to survive these two keys.
  if (key != code::kCtrlC && key != code::kCtrlV) field.clear_selection();
  switch (key) {
    case code::kEnter:
    case code::kCtrlEnter:
    case code::kEscape:
    case code::kTab:
      return key;
    case code::kBackspace:
      backspace(field);
      break;
    case code::kCtrlBackspace:
      delete_word(field);
      break;
    case code::kCtrlC:
      copy(field);
      break;
    case code::kCtrlV:
      paste(field);
      break;
    case code::kCtrlD:
      if (field.editable) {
        // At position maximum + 1 the range is empty and nothing changes.
        std::fill(field.text.begin() + field.position - 1, field.text.end(), ' ');
      }
      speech_.play_prompt("_APFCPO");
      break;
    case code::kCtrlS:
      if (field.editable) {
        // Drops everything left of the cursor: "abcdef" at position 4 becomes "def". The resize
        // then restores the full length.
        field.text = field.text.substr(static_cast<size_t>(field.position - 1));
        field.text.resize(static_cast<size_t>(field.maximum), ' ');
        field.position = 1;
      }
      speech_.play_prompt("_APICPO");
      break;
    case code::kCtrlY:
      if (field.editable) {
        field.blank();
        field.position = 1;
      }
      speech_.play_prompt("_CPOAPA");
      break;
    case code::kCtrlU:
      if (field.editable) {
        field.text = field.entry;
        field.position = 1;
      }
      for (int k = 0; k < 3; ++k) speech_.error_beep();
      break;
    case code::kCtrlK:
      speech_.speak_text(std::to_string(field.position));
      break;
    case code::kCtrlBackslash:
      speech_.play_touch_tones(field.text);
      break;
    default:
      // The rule must run before the insertion: it may blank the old text, and the key then lands
      // in the empty field. Control keys that get this far are not inserted.
      first_key_rule(field, key);
      if (key >= 32) insert(field, key);
      break;
  }
  return std::nullopt;
}

// A key that the field does not use is returned and ends editing, so the caller can act on it. The
// result is the code byte alone, without the leading extended marker.
std::optional<uint8_t> LineEditor::handle_extended(Field& field, uint8_t key, uint8_t modifiers) {
  const bool shift = (modifiers & platform::kShift) != 0;
  const bool alt = (modifiers & platform::kAlt) != 0;
  const bool clipboard_key = key == code::kShiftInsert || key == code::kCtrlInsert;
  // Shift+Insert carries Shift without meaning to select, so both clipboard keys neither clear nor
  // start a selection.
  if (!shift && !clipboard_key) field.clear_selection();
  // The anchor is set before the key moves the cursor, and `end` is updated after the switch.
  // Shift+Right twice from position 3 gives anchor 3 and end 5, which selects characters 3 and 4.
  if (shift && !clipboard_key && !field.has_selection()) field.anchor = field.end = field.position;

  switch (key) {
    case code::kLeft:
      if (field.position == 1) {
        speech_.error_beep();
      } else {
        --field.position;
        // Left speaks the character it lands on; Right speaks the one it passes over.
        speech_.play_character(static_cast<uint8_t>(field.at(field.position)));
      }
      break;
    case code::kRight:
      if (field.position > field.maximum) {
        speech_.error_beep();
      } else {
        const char c = field.at(field.position);
        if (alt && text::is_ascii_letter(c)) {
          // The prompt name ends in the character code: for the letter a it is _FON97.
          speech_.play_prompt("_FON" + std::to_string(static_cast<uint8_t>(c)));
        } else {
          speech_.play_character(static_cast<uint8_t>(c));
        }
        ++field.position;
      }
      break;
    case code::kHome:
      field.position = 1;
      break;
    case code::kEnd:
      // A blank field gives position 1; a full one gives maximum + 1.
      field.position = field.last_non_blank() + 1;
      break;
    case code::kCtrlLeft:
      previous_word(field);
      break;
    case code::kCtrlRight:
      next_word(field);
      break;
    case code::kDelete:
      if (field.has_selection() && field.selection_start() < field.selection_end()) {
        delete_selection(field);
      } else if (field.editable && field.position <= field.maximum) {
        delete_at(field, true, true);
      }
      break;
    case code::kF1:
      if (alt) return code::kAltF1;
      read_word(field);
      break;
    case code::kCtrlF1: {
      const std::string whole = field.text.substr(0, static_cast<size_t>(field.last_non_blank()));
      speech_.speak_text(whole);
      break;
    }
    case code::kF4:
      // The setting belongs to the editor and not to the field, so it carries over to later
      // fields.
      character_echo = !character_echo;
      speech_.play_prompt(character_echo ? "_FALACI" : "_FALDLG");
      break;
    case code::kCtrlF4:
      change_speed();
      break;
    case code::kF8:
      speech_.speak_current_time();
      break;
    case code::kCtrlF8:
      speech_.speak_current_date();
      break;
    case code::kCtrlF9:
      // Without Alt the key ends the field and goes to the caller.
      if (!alt) return key;
      speech_.screen_review();
      break;
    case code::kF12:
      open_word(field);
      break;
    case code::kCtrlInsert:
      copy(field);
      break;
    case code::kShiftInsert:
      paste(field);
      break;
    default:
      // Alt with a digit is ignored and does not end the field.
      if (key >= code::kAltFirstDigit && key <= code::kAltLastDigit) break;
      return key;
  }
  if (shift && !clipboard_key) field.end = field.position;
  return std::nullopt;
}

// Two ticks tell the user that the field already held text when the first key came. Only a
// printable key in an editable field wipes that text; other keys that reach this point just cause
// the ticks.
void LineEditor::first_key_rule(Field& field, uint8_t key) {
  if (!field.first_key || !replace_on_first_key || !field.holds_text_from_position()) return;
  speech_.tick();
  speech_.tick();
  if (key >= 32 && field.editable) field.blank();
}

void LineEditor::insert(Field& field, uint8_t key) {
  if (!field.editable) return;
  if (field.position > field.maximum) return speech_.error_beep();
  // With maximum 5, typing x at position 2 of "abc" gives "axbc" and one blank, with the cursor at
  // 3.
  field.text.insert(field.text.begin() + field.position - 1, static_cast<char>(key));
  field.text.pop_back();  // what is pushed past the maximum length falls off
  ++field.position;
  if (character_echo) speech_.play_character(key);
}

// The position must lie in 1..maximum. The blank added at the end keeps the text at full length,
// and the field is redrawn before the deleted character is spoken.
void LineEditor::delete_at(Field& field, bool heard, bool with_prompt) {
  const char deleted = field.at(field.position);
  field.text.erase(static_cast<size_t>(field.position - 1), 1);
  field.text.push_back(' ');
  draw(field);
  if (!heard) return;
  if (with_prompt) speech_.play_prompt("_DEL");
  speech_.play_character(static_cast<uint8_t>(deleted));
}

void LineEditor::backspace(Field& field) {
  if (field.position == 1) return speech_.error_beep();
  --field.position;
  // In a field that is not editable the key only steps left, without a sound.
  if (field.editable) delete_at(field, true, true);
}

// The cursor stays at the start while the following characters move up under it: a selection from
// 2 to 5 takes three deletions at position 2. The prompt is heard once, then each deleted
// character.
void LineEditor::delete_selection(Field& field) {
  const int start = field.selection_start();
  const int count = field.selection_end() - start;
  field.position = start;
  if (field.editable) {
    for (int k = 0; k < count; ++k) delete_at(field, true, k == 0);
  }
  field.anchor = field.end = start;
}

// Skips blanks to the left, then goes back over characters of one kind, digits or letters. A sign
// is taken with the letters before it: from position 4 of "ab, cd" the cursor goes over the comma
// to position 1.
bool LineEditor::previous_word(Field& field) {
  int index = field.position - 1;
  while (index >= 1 && field.at(index) == ' ') --index;
  if (index < 1) {
    field.position = 1;
    speech_.error_beep();
    return false;
  }
  const bool digits = text::is_digit(field.at(index));
  while (index > 1 && (digits ? text::is_digit(field.at(index - 1))
                              : text::is_text_letter(field.at(index - 1)))) {
    --index;
  }
  field.position = index;
  speech_.tick();
  return true;
}

// A change of kind ends a word even without a blank: from position 1 of "12ab" the cursor stops at
// 3. With no further word it goes just after the last non-blank character and returns false.
bool LineEditor::next_word(Field& field) {
  int index = field.position;
  if (index <= field.maximum && field.at(index) != ' ') {
    const bool digits = text::is_digit(field.at(index));
    if (!digits && !text::is_text_letter(field.at(index)))
      ++index;  // a sign goes with the letters after it
    while (index <= field.maximum &&
           (digits ? text::is_digit(field.at(index)) : text::is_text_letter(field.at(index)))) {
      ++index;
    }
  }
  while (index <= field.maximum && field.at(index) == ' ') ++index;
  if (index <= field.maximum) {
    field.position = index;
    speech_.tick();
    return true;
  }
  field.position = field.last_non_blank() + 1;
  speech_.error_beep();
  return false;
}

// Deletes the word around or just before the cursor together with the blanks after it, using the
// word movements to find both ends. In "one two" at position 2, start is 1 and end is 5, which
// leaves "two".
void LineEditor::delete_word(Field& field) {
  if (field.position > 1 && field.at(field.position - 1) != ' ') previous_word(field);
  const int start = field.position;
  next_word(field);
  const int end = field.position;
  previous_word(field);
  // The movements changed the position, and delete_at() works at the position.
  field.position = start;
  if (!field.editable) return;
  // With only blanks ahead, next_word() may have gone back to the end of the text. The count is
  // then negative and nothing is deleted.
  for (int k = 0; k < end - start; ++k) delete_at(field, true, k == 0);
}

// Reads from the cursor, not from the start of the word around it, and leaves the cursor after
// what was read, so repeated presses read on through the field. Numbers, with a leading minus, and
// ordinary words are spoken; single signs and words made only of consonants are spelled.
void LineEditor::read_word(Field& field) {
  int index = field.position;
  while (index <= field.maximum && field.at(index) == ' ') ++index;
  if (index > field.maximum) return speech_.error_beep();
  const int start = index;
  const char first = field.at(index++);
  if (text::is_digit(first) || first == '-') {
    while (index <= field.maximum && text::is_digit(field.at(index))) ++index;
  } else if (text::is_text_letter(first)) {
    while (index <= field.maximum && text::is_text_letter(field.at(index))) ++index;
  }
  const std::string word =
      field.text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(index - start));
  const bool number = text::is_digit(first) || first == '-';
  const bool consonants_only = text::is_text_letter(first) &&
                               std::all_of(word.begin(), word.end(), text::is_editor_consonant);
  if (number || (text::is_text_letter(first) && !consonants_only)) {
    speech_.speak_text(word);
  } else {
    speech_.spell(word);
  }
  field.position = index;
}

// A selection is copied as it stands; the whole field loses its trailing blanks and gains a line
// end.
void LineEditor::copy(const Field& field) {
  if (field.has_selection()) {
    const int start = field.selection_start();
    console_.copy_text_to_clipboard(field.text.substr(
        static_cast<size_t>(start - 1), static_cast<size_t>(field.selection_end() - start)));
  } else {
    console_.copy_text_to_clipboard(
        field.text.substr(0, static_cast<size_t>(field.last_non_blank())) + "\r\n");
  }
}

void LineEditor::paste(Field& field) {
  if (!field.editable) return;
  std::string pasted;
  console_.paste_text_from_clipboard(pasted, static_cast<size_t>(field.maximum) + 1);
  // Only the first line is used, since a field holds a single line.
  pasted = pasted.substr(0, pasted.find_first_of("\r\n"));
  // A paste as the first key replaces the old text, like a typed character.
  if (field.first_key && replace_on_first_key) {
    speech_.tick();
    speech_.tick();
    field.blank();
  }
  if (field.has_selection()) {
    field.position = field.selection_start();
  } else {
    // An empty selection at the cursor lets insertion and replacement share the code below.
    field.anchor = field.end = field.position;
  }
  const int start = field.selection_start();
  const int stop = field.selection_end();
  // Replacing characters 2 and 3 of "abcde" (start 2, stop 4) with X gives "aXde". The resize then
  // cuts or pads to the maximum.
  std::string text = field.text.substr(0, static_cast<size_t>(start - 1)) + pasted +
                     field.text.substr(static_cast<size_t>(stop - 1));
  text.resize(static_cast<size_t>(field.maximum), ' ');
  field.text = std::move(text);
  // The pasted text is left selected, so an immediate second paste replaces it.
  field.anchor = start;
  field.end = std::min(start + static_cast<int>(pasted.size()), field.maximum + 1);
}

// Takes the run of non-blanks under the cursor, or the one ending just before it, without moving
// the cursor. The checks for start >= 1 cover a field of length 0 and a blank first cell.
void LineEditor::open_word(const Field& field) {
  int start = std::min(field.position, field.maximum);
  if (start >= 1 && field.at(start) == ' ') --start;  // the run that ends just before
  std::string word;
  if (start >= 1 && field.at(start) != ' ') {
    int stop = start;
    while (start > 1 && field.at(start - 1) != ' ') --start;
    while (stop < field.maximum && field.at(stop + 1) != ' ') ++stop;
    word = field.text.substr(static_cast<size_t>(start - 1), static_cast<size_t>(stop - start + 1));
  }
  const size_t first = word.find_first_not_of(kLinkTrim);
  word = first == std::string::npos ? std::string() : word.substr(first);
  // If no character is left to keep, npos + 1 is 0 and the whole word is erased.
  word.erase(word.find_last_not_of(kLinkTrim) + 1);
  if (word.empty()) return speech_.error_beep();
  speech_.open_link_or_help(word);
}

void LineEditor::change_speed() {
  speech_.play_prompt("_VELOC");
  uint8_t key = speech_.read_key_and_speak();
  while (console_.key_available()) key = speech_.read_key_and_speak();
  // Subtracting 48 turns a digit key into its value: 4 has code 52 and gives speed 4.
  if (key != code::kEscape && key != code::kEnter) speech_.change_speed(key - 48);
}

// Shows the field from its first character again, without highlight, however far it was scrolled,
// and leaves the cursor at the field's start. Leading blanks stay in the result.
void LineEditor::finish(Field& field, std::string& text) {
  console_.go_to_position(field.column, field.row);
  console_.write_text(std::string_view(field.text).substr(0, static_cast<size_t>(field.width)));
  console_.go_to_position(field.column, field.row);
  const size_t last = field.text.find_last_not_of(' ');
  text = last == std::string::npos ? std::string() : field.text.substr(0, last + 1);
}

std::string LineEditor::read_a_line() {
  std::string text;
  const int column = console_.current_column();
  const int row = console_.current_row();
  // The width shrinks as the cursor stands further right: column 1 gives 78. From column 79 on it
  // is 0 or less, which edit_field() turns into 0.
  const uint8_t key = edit_field(text, column, row, true, 79 - column, kReadALineLength);
  if (key == code::kEscape) {
    // finish() left the cursor at the start of the answer, so these blanks cover it.
    console_.write_text(std::string(text.size(), ' '));
    text.clear();
  }
  console_.write_text("\r\n");
  return text;
}

}  // namespace zorave::console
