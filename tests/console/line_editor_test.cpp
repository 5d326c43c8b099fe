// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/key_codes.h"
#include "tests/console/virtual_console.h"

namespace zorave::console {
namespace {

using Heard = std::vector<std::string>;
namespace code = key_code;

// Everything the editor asks to be heard, as short lines.
struct RecordingSpeech : EditorSpeech {
  // Adds one line per call, in call order, so a test can compare the whole sequence of sounds at
  // once.
  void play_character(uint8_t code) override {
    heard.push_back("char " + std::string(1, char(code)));
  }
  void play_prompt(std::string_view name) override {
    heard.push_back("prompt " + std::string(name));
  }
  void speak_text(std::string_view text) override { heard.push_back("speak " + std::string(text)); }
  void spell(std::string_view text) override { heard.push_back("spell " + std::string(text)); }
  void tick() override { heard.push_back("tick"); }
  void error_beep() override { heard.push_back("beep"); }
  // Speech is never busy and no engine is active, so the editor runs on the script's keys alone,
  // without waiting for a voice.
  bool speech_busy() override { return false; }
  bool engine_active() override { return false; }
  void silence_speech() override {}
  // No key comes from here; the keys of these tests come from the virtual console's script.
  uint8_t read_key_and_speak() override { return 0; }
  void change_speed(int speed) override { heard.push_back("speed " + std::to_string(speed)); }
  void speak_current_time() override { heard.push_back("time"); }
  void speak_current_date() override { heard.push_back("date"); }
  void play_touch_tones(std::string_view) override { heard.push_back("tones"); }
  void open_link_or_help(std::string_view word) override {
    heard.push_back("open " + std::string(word));
  }
  void screen_review() override { heard.push_back("review"); }
  Heard heard;
};

// One field edited on the virtual console with a key script.
struct Editing {
  explicit Editing(const std::string& script)
      : virtual_console(script), editor(console(), speech) {}
  Console& console() { return virtual_console.console(); }
  // Edits `text` in a field of width 20 at column 1, row 1.
  uint8_t edit(std::string& text, int maximum = 255, bool editable = true) {
    // The column comes before the row, the other way round from character_at().
    return editor.edit_field(text, 1, 1, editable, 20, maximum);
  }
  std::string row(int r) {
    std::string text;
    for (int c = 1; c <= kColumns; ++c) text += static_cast<char>(console().character_at(r, c));
    // On a blank row the search finds nothing, and adding 1 to that result wraps to 0, which gives
    // an empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  // Must stay declared before the editor: members are built in this order, and the editor's
  // constructor is given the console and the speech object.
  VirtualConsole virtual_console;
  RecordingSpeech speech;
  LineEditor editor;
};

TEST(LineEditor, ReadALineScrollsLongTextAndRefusesThe256thCharacter) {
  // The script serves both calls of read_a_line() below, one up to each Enter.
  Editing e(std::string(100, 'a') + "{Enter}" + std::string(256, 'b') + "{Enter}");
  EXPECT_EQ(e.editor.read_a_line(), std::string(100, 'a'));
  EXPECT_EQ(e.row(1), std::string(78, 'a'));  // shown from its first character again
  EXPECT_EQ(e.console().current_row(), 2);
  EXPECT_EQ(e.console().current_column(), 1);
  // Cleared so that the last sound belongs to the second line. Its 256th "b" is refused with a
  // beep, and the Enter after it makes no sound.
  e.speech.heard.clear();
  EXPECT_EQ(e.editor.read_a_line(), std::string(255, 'b'));
  EXPECT_EQ(e.speech.heard.back(), "beep");
}

TEST(LineEditor, EscapeBlanksWhatWasTyped) {
  Editing e("abc{Esc}");
  EXPECT_EQ(e.editor.read_a_line(), "");
  EXPECT_EQ(e.row(1), "");
  // The cursor goes to the start of the next row, just as it does after Enter.
  EXPECT_EQ(e.console().current_row(), 2);
  EXPECT_EQ(e.console().current_column(), 1);
}

TEST(LineEditor, FirstKeyReplacesTheFieldOrMovesIntoIt) {
  Editing typed("x{Enter}");
  std::string text = "casa";
  typed.edit(text);
  // A character as the very first key throws the old text away, and the two ticks are heard before
  // it.
  EXPECT_EQ(text, "x");
  EXPECT_EQ(typed.speech.heard, (Heard{"tick", "tick", "char x"}));

  Editing moved("{Right}x{Enter}");
  text = "casa";
  moved.edit(text);
  // A movement key as the first key keeps the text and speaks the character passed over, so the
  // "x" is inserted after the "c".
  EXPECT_EQ(text, "cxasa");
  EXPECT_EQ(moved.speech.heard, (Heard{"char c", "char x"}));
}

TEST(LineEditor, EditingKeys) {
  struct Case {
    std::string entry;
    std::string script;
    std::string result;
    Heard heard;
    // Left out of most cases; only the full field of 10 characters sets it.
    int maximum = 255;
  };
  // Many scripts begin with a movement key, because a character typed first would replace the
  // entry. Ctrl+U takes back the typed "z". In the full field, "x" pushes the last character out:
  // "0123456789" becomes "x012345678". Ctrl+D removes from the cursor to the end, Ctrl+S what lies
  // before it. Ctrl+Left and Ctrl+Right tick for each word reached and beep when there is none
  // left. The second F4 gives another prompt than the first.
  const Case cases[] = {
      {"abc", "{End}z{Ctrl+U}{Enter}", "abc", {"char z", "beep", "beep", "beep"}},
      {"", "{Backspace}{Enter}", "", {"beep"}},
      {"abc", "{End}{Backspace}{Enter}", "ab", {"prompt _DEL", "char c"}},
      {"0123456789", "{Home}x{Enter}", "x012345678", {"char x"}, 10},
      {"abcdef", "{Right}{Right}{Ctrl+D}{Enter}", "ab", {"char a", "char b", "prompt _APFCPO"}},
      {"abcdef", "{Right}{Right}{Ctrl+S}{Enter}", "cdef", {"char a", "char b", "prompt _APICPO"}},
      {"abc def",
       "{End}{Ctrl+Left}{Ctrl+Left}{Ctrl+Left}{Enter}",
       "abc def",
       {"tick", "tick", "beep"}},
      {"abc def", "{Ctrl+Right}{Ctrl+Right}{Enter}", "abc def", {"tick", "beep"}},
      {"abc def",
       "{End}{Ctrl+Backspace}{Enter}",
       "abc",
       {"tick", "beep", "tick", "prompt _DEL", "char d", "char e", "char f"}},
      {"abc", "{Left}{Ctrl+K}{Enter}", "abc", {"beep", "speak 1"}},
      {"ab", "{Delete}{Enter}", "b", {"prompt _DEL", "char a"}},
      {"x",
       "{F4}{F4}{F8}{Ctrl+F8}{Enter}",
       "x",
       {"prompt _FALDLG", "prompt _FALACI", "time", "date"}},
  };
  for (const Case& c : cases) {
    Editing e(c.script);
    std::string text = c.entry;
    e.edit(text, c.maximum);
    EXPECT_EQ(text, c.result) << c.script;
    EXPECT_EQ(e.speech.heard, c.heard) << c.script;
  }
}

TEST(LineEditor, ReadingTheWordAtTheCursor) {
  struct Case {
    std::string entry;
    std::string script;
    Heard heard;
  };
  // F1 skips blanks to the next word and leaves the cursor after it: in the first case the next F1
  // speaks "abc", not "123" again. "RJ" is spelled, while "casa" and "WWW" are spoken as words.
  // F12 drops an opening bracket and a full stop at the end of the word.
  const Case cases[] = {
      {"  123 abc", "{F1}{Right}{F1}{Enter}", {"speak 123", "char  ", "speak abc"}},
      {"RJ", "{F1}{Enter}", {"spell RJ"}},
      {"casa", "{F1}{Enter}", {"speak casa"}},
      {"WWW", "{F1}{Enter}", {"speak WWW"}},
      {"   ", "{F1}{Enter}", {"beep"}},
      {"um dois", "{Ctrl+F1}{Enter}", {"speak um dois"}},
      {"veja (palavra. x", "{Ctrl+Right}{Right}{F12}{Enter}", {"tick", "char (", "open palavra"}},
      {"veja (x)", "{Ctrl+Right}{F12}{Enter}", {"tick", "open x)"}},  // ")" is kept
  };
  for (const Case& c : cases) {
    Editing e(c.script);
    std::string text = c.entry;
    e.edit(text);
    EXPECT_EQ(e.speech.heard, c.heard) << c.entry;
  }
}

TEST(LineEditor, SelectionCopyAndPaste) {
  // Three steps with Shift select "abc", and only that is copied. The next script selects nothing,
  // so the whole field is copied with a line end added.
  Editing copy_selected("{Shift+Right}{Shift+Right}{Shift+Right}{Ctrl+C}{Enter}");
  std::string text = "abcdef";
  copy_selected.edit(text);
  EXPECT_EQ(copy_selected.virtual_console.window().clipboard_text(), "abc");

  Editing copy_all("{Right}{Ctrl+C}{Enter}");
  text = "abc";
  copy_all.edit(text);
  EXPECT_EQ(copy_all.virtual_console.window().clipboard_text(), "abc\r\n");

  // The cursor goes to the end and back to just after "abc"; two steps with Shift then select
  // "bc". The paste replaces the selection and takes only the first line of the clipboard, so "a"
  // + "X" + "def" remains.
  Editing paste("{End}{Left}{Left}{Left}{Shift+Left}{Shift+Left}{Ctrl+V}{Enter}");
  paste.virtual_console.window().copy_to_clipboard("X\r\nsegunda linha");
  text = "abcdef";
  paste.edit(text);
  EXPECT_EQ(text, "aXdef");
}

TEST(LineEditor, KeysWithoutAnEditingMeaningEndTheField) {
  // The code that edit_field() returns for each key. The caller decides what the key means; the
  // text typed before it is kept, even for Escape.
  const std::pair<const char*, uint8_t> cases[] = {
      {"{Up}", code::kUp},
      {"{Down}", code::kDown},
      {"{PgUp}", code::kPageUp},
      {"{PgDn}", code::kPageDown},
      {"{Insert}", code::kInsert},
      {"{F2}", code::function_key(2)},
      {"{F3}", code::function_key(3)},
      {"{Tab}", code::kTab},
      {"{Ctrl+Enter}", code::kCtrlEnter},
      {"{Esc}", code::kEscape},
      {"{Ctrl+F9}", code::kCtrlF9},
  };
  for (const auto& [script, code] : cases) {
    Editing e(std::string("ab") + script);
    std::string text;
    EXPECT_EQ(e.edit(text), code) << script;
    EXPECT_EQ(text, "ab");
  }
  // Alt+1 is ignored; the key after Alt+Q is handled in its place.
  Editing e("{Ctrl+Alt+1}{Ctrl+Alt+Q}x{Ctrl+Alt+W}{Up}");
  std::string text;
  // The Up comes right after Ctrl+Alt+W and still ends the field, just as the "x" after Ctrl+Alt+Q
  // was still typed.
  EXPECT_EQ(e.edit(text), code::kUp);
  EXPECT_EQ(text, "x");
}

TEST(LineEditor, ANotEditableFieldNeverChanges) {
  // One key of each kind that would change an editable field. Only the Enter has an effect, and it
  // ends the field as usual.
  Editing e("x{Backspace}{Ctrl+Y}{Delete}{Enter}");
  std::string text = "abc";
  e.edit(text, 255, false);
  EXPECT_EQ(text, "abc");
}

TEST(LineEditor, FieldOnTheLastRowNeverReachesColumn80) {
  Editing e(std::string(90, 'z') + "{Enter}");
  e.console().go_to_position(1, 25);
  std::string text;
  // The field is given the full 80 columns, but writing in the last cell of the last row would
  // scroll the screen. That cell must stay blank, and the blank row above shows that nothing moved
  // up.
  e.editor.edit_field(text, 1, 25, true, 80, 255);
  EXPECT_EQ(e.console().current_row(), 25);
  EXPECT_EQ(e.console().character_at(25, 80), ' ');
  EXPECT_EQ(e.console().character_at(24, 1), ' ');
}

}  // namespace
}  // namespace zorave::console

namespace zorave::console {
namespace {

TEST(LineEditor, HugeAndBinaryClipboardsPasteWithinTheField) {
  Editing huge("{Ctrl+V}{Enter}");
  // Ten megabytes for a field of 255 characters: the paste stops at the maximum.
  huge.virtual_console.window().copy_to_clipboard(std::string(10 * 1024 * 1024, 'q'));
  std::string text;
  huge.edit(text, 255);
  EXPECT_EQ(text, std::string(255, 'q'));

  Editing binary("{Ctrl+V}{Enter}");
  // Split so that "ab" is not read as part of the \x7F escape, and given its length of 8 bytes.
  // Control and high bytes are pasted as they are; the carriage return ends the first line, so
  // "cd" is left out.
  binary.virtual_console.window().copy_to_clipboard(
      std::string("\x01\xFF\x7F"
                  "ab\rcd",
                  8));
  text.clear();
  binary.edit(text, 255);
  EXPECT_EQ(text,
            "\x01\xFF\x7F"
            "ab");
}

TEST(LineEditor, TenThousandKeysTypedAheadAreTakenAsTheQueueHoldsThem) {
  std::string script;
  for (int k = 0; k < 10000; ++k) script += "{+0}x";
  // The Enter comes 10 clock units after the burst and not within it, for a full queue drops what
  // does not fit and no other key in the script ends the field.
  script += "{+10}{Enter}";
  Editing e(script);
  std::string text;
  EXPECT_EQ(e.edit(text), code::kEnter);
  // How many keys get through depends on how fast the queue is emptied, so the test fixes no
  // count: some arrive, no more than 255 are kept, and nothing but "x" is among them.
  EXPECT_FALSE(text.empty());
  EXPECT_LE(text.size(), 255u);
  EXPECT_EQ(text.find_first_not_of('x'), std::string::npos);
}

}  // namespace
}  // namespace zorave::console

namespace zorave::console {
namespace {

TEST(LineEditor, KeysTypedAheadKeepTheirOwnModifiers) {
  // All four keys arrive before the editor reads the first.
  Editing e("{+0}{Shift+Right}{+0}{Shift+Right}{+0}{Ctrl+C}{+0}{Enter}");
  // The modifiers have to travel with each key. If they were looked up at reading time, the first
  // key would see the state after the Enter, with no Shift; nothing would be selected, and Ctrl+C
  // would copy the whole field with a line end instead of "ab".
  std::string text = "abcdef";
  e.edit(text);
  EXPECT_EQ(e.virtual_console.window().clipboard_text(), "ab");
}

}  // namespace
}  // namespace zorave::console
