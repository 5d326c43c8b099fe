// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/screen_review.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/console/virtual_console.h"

namespace zorave::console {
namespace {

using Heard = std::vector<std::string>;

// Everything the review asks to be heard, as short lines. The error beep
// empties the key queue, as the talking services' one does.
struct RecordingSpeech : ReviewSpeech {
  explicit RecordingSpeech(Console& on) : console(on) {}
  void play_character(uint8_t code) override {
    heard.push_back("char " + std::string(1, char(code)));
  }
  void play_prompt(std::string_view name) override {
    heard.push_back("prompt " + std::string(name));
  }
  void speak_text(std::string_view text) override {
    heard.push_back("speak " + std::string(text));
    if (on_speak) on_speak();
  }
  void spell(std::string_view text) override { heard.push_back("spell " + std::string(text)); }
  void tick() override { heard.push_back("tick"); }
  void error_beep() override {
    heard.push_back("beep");
    console.key_queue().clear();
  }
  bool speech_busy() override { return false; }
  bool engine_active() override { return engine; }

  Console& console;
  Heard heard;
  // False makes whole-screen reading go word by word; true makes it speak each row as one text of
  // 80 characters.
  bool engine = false;
  std::function<void()> on_speak;
};

// A review on the virtual console; the script must end with {Esc}.
struct Review {
  explicit Review(const std::string& script)
      : virtual_console(script), speech(console()), review(console(), speech) {}
  Console& console() { return virtual_console.console(); }
  void put(int row, int column, std::string_view text, uint8_t attribute = 0x0F) {
    console().set_text_attribute(attribute);
    console().go_to_position(column, row);
    // The arguments swap here, since go_to_position takes the column first. Writing also moves the
    // cursor, which is why run places it again.
    console().write_text(text);
    console().set_text_attribute(0x0F);
  }
  // Runs the review from (row, column); what was heard between the entry
  // beep and the two exit beeps.
  Heard run(int row = 1, int column = 1) {
    console().go_to_position(column, row);
    // A second run on the same Review starts from an empty record and goes on with the script
    // after the first {Esc}.
    speech.heard.clear();
    review.screen_review();
    Heard heard = speech.heard;
    EXPECT_GE(heard.size(), 3u);
    EXPECT_EQ(heard.front(), "beep");
    EXPECT_EQ(heard[heard.size() - 1], "beep");
    EXPECT_EQ(heard[heard.size() - 2], "beep");
    return Heard(heard.begin() + 1, heard.end() - 2);
  }
  // Declared first because speech and review are both built from its console, and members are
  // initialised in the order of declaration.
  VirtualConsole virtual_console;
  RecordingSpeech speech;
  ScreenReview review;
};

TEST(ScreenReview, EntryAndExitBeepAndPutTheCursorBack) {
  Review r("{Esc}");
  EXPECT_EQ(r.run(3, 10), Heard{});
  EXPECT_EQ(r.speech.heard.size(), 3u);  // one beep on entry, two on exit
  EXPECT_EQ(r.console().current_row(), 3);
  EXPECT_EQ(r.console().current_column(), 10);

  Review moved("{Down}{Down}{Right}{Esc}");
  moved.run(3, 10);
  EXPECT_EQ(moved.console().current_row(), 3);
  EXPECT_EQ(moved.console().current_column(), 10);
}

TEST(ScreenReview, KeysThatAreNotCommandsAreRefused) {
  for (const std::string key : {"{F2}", "{Ctrl+A}", "x", "tq", "t{F1}", "#"}) {
    Review r(key + "{Ctrl+K}{Esc}");
    // A refused key gives beep, tick, beep. After t the second key is judged, so tq is refused
    // once, as a pair. The 2 5 spoken by Ctrl+K shows that the cursor did not move.
    EXPECT_EQ(r.run(2, 5), (Heard{"beep", "tick", "beep", "speak 2 5"})) << key;
  }
}

TEST(ScreenReview, RunOfOneCharacterIsHeardThreeTimesThenTicks) {
  Review r("{F1}{Ctrl+K}{F1}{Ctrl+K}{Esc}");
  r.put(1, 1, "====== casa");
  // The six = give three in speech and three ticks, and leave the cursor in column 7. The next F1
  // skips that blank, reads columns 8 to 11 and stops in column 12.
  EXPECT_EQ(r.run(),
            (Heard{"speak ===", "tick", "tick", "tick", "speak 1 7", "speak casa", "speak 1 12"}));
}

TEST(ScreenReview, WordsOfSpellingConsonantsAreSpelled) {
  Review r("{F1}{F1}{F1}{F1}{Esc}");
  r.put(1, 1, "rjw casa 123 \xE7\xE3o!");
  EXPECT_EQ(r.run(), (Heard{"spell rjw", "speak casa", "speak 123", "speak \xE7\xE3o"}));
}

TEST(ScreenReview, WordAtTheEndOfAFullRowIsRead) {
  Review r("{F1}{Ctrl+K}{Esc}");
  r.put(2, 76, "fim x");  // x in column 80
  // A word that ends in column 80 leaves the cursor in column 81, past the row, just as writing
  // there does.
  EXPECT_EQ(r.run(2, 80), (Heard{"speak x", "speak 2 81"}));
}

TEST(ScreenReview, WordReadingAtColumn80GoesAfterTheRowsText) {
  Review r("{F1}{Ctrl+K}{Esc}");
  r.put(2, 1, "curta");
  EXPECT_EQ(r.run(2, 80), (Heard{"tick", "speak 2 6"}));
}

TEST(ScreenReview, BlankRowReadsNothingAndEndGoesToColumn1) {
  Review r("{F1}{Ctrl+K}{End}{Ctrl+K}{Space}{Esc}");
  EXPECT_EQ(r.run(4, 5), (Heard{"speak 4 5", "speak 4 1", "tick"}));
}

TEST(ScreenReview, GoToRowAndColumn) {
  Review r("{F6}0512{Ctrl+K}{F6}9999{Ctrl+K}{F6}1x{Ctrl+K}{Esc}");
  const std::string prompt = "speak Entre linha e coluna";
  // F6 takes two digits for the row and two for the column, with no Enter. 9999 beeps twice and
  // lands on 25 80; the x, which is no digit, beeps twice at once and leaves the cursor there.
  EXPECT_EQ(r.run(), (Heard{prompt, "char 0", "char 5", "char 1", "char 2", "speak 5 12", prompt,
                            "char 9", "char 9", "char 9", "char 9", "beep", "beep", "speak 25 80",
                            prompt, "char 1", "beep", "beep", "speak 25 80"}));
}

TEST(ScreenReview, SearchLooksRightOfTheCursorThenDownAndAgain) {
  Review r("{F5}abd{Backspace}c{Enter}{Ctrl+K}{Ctrl+F5}{Ctrl+K}{Ctrl+F5}{Ctrl+K}{Esc}");
  r.put(1, 1, "abc xyz abc");
  r.put(3, 1, "ABC zz abc");
  // The search starts to the right of the cursor, so the abc in column 1 is passed over for the
  // one in column 9. Case counts: ABC in row 3 is skipped for the abc in column 8. A repeat that
  // finds nothing beeps twice and keeps the cursor.
  EXPECT_EQ(r.run(), (Heard{"speak Qual texto", "char a", "char b", "char d", "prompt _DEL",
                            "char d", "char c", "tick", "speak 1 9", "tick", "speak 3 8", "beep",
                            "beep", "speak 3 8"}));
  EXPECT_EQ(r.review.search_text(), "abc");
}

TEST(ScreenReview, SearchTextIsKeptFromOneReviewToTheNext) {
  Review r("{F5}zz{Enter}{Esc}{Ctrl+F5}{Ctrl+K}{Esc}");
  r.put(2, 4, "zz");
  r.put(5, 4, "zz");
  r.run();
  EXPECT_EQ(r.run(3, 1), (Heard{"tick", "speak 5 4"}));
  EXPECT_EQ(r.review.search_text(), "zz");
}

TEST(ScreenReview, EscapeAbandonsTheSearchAndEmptyTextNeverMatches) {
  Review r("{F5}ab{Esc}{Ctrl+F5}{Ctrl+K}{Esc}");
  r.put(1, 5, "ab");
  // Esc drops the typed ab, so Ctrl+F5 has an empty text to look for; it beeps twice instead of
  // matching at the cursor.
  EXPECT_EQ(r.run(), (Heard{"speak Qual texto", "char a", "char b", "beep", "beep", "speak 1 1"}));
  EXPECT_EQ(r.review.search_text(), "");
}

TEST(ScreenReview, LongSearchTextIsAcceptedAndNotFound) {
  const std::string text(200, 'q');
  Review r("{F5}" + text + "{Enter}{Esc}");
  r.put(10, 1, std::string(80, 'q'));
  const Heard heard = r.run();
  EXPECT_EQ(r.review.search_text(), text);
  EXPECT_EQ(Heard(heard.end() - 2, heard.end()), (Heard{"beep", "beep"}));
}

TEST(ScreenReview, RowAndFieldRangesLeaveTheCursorWhereItWas) {
  struct Case {
    std::string keys;
    Heard heard;
  };
  // "ab cd efgh" with the cursor on the d (column 5).
  const std::vector<Case> cases = {
      {"il", {"beep"}},  // at column 1: nothing before the cursor
      {"{Right}{Right}{Right}{Right}il",
       {"char a", "char b", "char  ", "char c", "speak ab", "speak c", "tick"}},
      {"{Right}{Right}{Right}{Right}fl",
       {"char a", "char b", "char  ", "char c", "speak d", "speak efgh", "tick"}},
      {"LL", {"speak ab", "spell cd", "speak efgh", "tick"}},
      {"tL", {"speak ab", "spell cd", "speak efgh", "tick"}},
  };
  // il reads up to the character before the cursor and fl from the cursor on, so cd is split into
  // c and d. A lone consonant is spoken, whereas the whole cd is spelled.
  for (const Case& c : cases) {
    Review r(c.keys + "{Ctrl+K}{Esc}");
    r.put(1, 1, "ab cd efgh");
    Heard expected = c.heard;
    expected.push_back(c.keys == "il" || c.keys == "LL" || c.keys == "tL" ? "speak 1 1"
                                                                          : "speak 1 5");
    EXPECT_EQ(r.run(), expected) << c.keys;
  }
}

TEST(ScreenReview, ScreenFieldEndsAtAnotherColourOrADelimiter) {
  // Columns: "Nome:" 1-5, blank 6, "Maria Silva" 7-17 in another colour,
  // then "|" 18 and "ok" 19-20 in that colour too.
  struct Case {
    std::string keys;
    Heard heard;
  };
  const std::vector<Case> cases = {
      {"{Ctrl+F1}", {"speak Maria", "speak Silva", "tick", "speak 1 13"}},
      {"tc", {"speak Maria", "speak Silva", "tick", "speak 1 13"}},
      {"ic", {"speak Maria", "speak S", "tick", "speak 1 13"}},
      {"fc", {"speak Silva", "tick", "speak 1 13"}},
      {"{Tab}", {"tick", "speak 1 19"}},
  };
  // The change of colour ends the field on the left and the | ends it on the right, since ok has
  // the same colour. ic includes the cursor's own S, unlike il, which stops before the cursor. Tab
  // skips the | and lands on ok in column 19.
  for (const Case& c : cases) {
    Review r(c.keys + "{Ctrl+K}{Esc}");
    r.put(1, 1, "Nome: ");
    r.put(1, 7, "Maria Silva|ok", 0x1F);
    EXPECT_EQ(r.run(1, 13), c.heard) << c.keys;
  }
}

TEST(ScreenReview, TabAtTheLastFieldGoesAfterTheRowsText) {
  Review r("{Tab}{Ctrl+K}{Esc}");
  r.put(1, 1, "um dois");
  EXPECT_EQ(r.run(1, 2), Heard{"speak 1 8"});
}

TEST(ScreenReview, WholeScreenWithAnEngineIsReadRowByRow) {
  Review r("tt{Ctrl+K}{Esc}");
  r.speech.engine = true;
  r.put(1, 3, "um");
  r.put(2, 1, "dois tres");
  const Heard heard = r.run(7, 30);
  // Each of the 25 rows gives its text and a tick, blank rows included, and Ctrl+K adds the last
  // entry: 25 x 2 + 1 = 51.
  ASSERT_EQ(heard.size(), 51u);
  const std::string blank_row = "speak " + std::string(80, ' ');
  EXPECT_EQ(heard[0], "speak   um" + std::string(76, ' '));
  EXPECT_EQ(heard[1], "tick");
  EXPECT_EQ(heard[2], "speak dois tres" + std::string(71, ' '));
  EXPECT_EQ(heard[48], blank_row);
  EXPECT_EQ(heard[49], "tick");
  EXPECT_EQ(heard[50], "speak 25 1");
}

TEST(ScreenReview, FromTheCursorToTheEndAndFromTheStartToTheCursor) {
  Review ft("ft{Ctrl+K}{Esc}");
  ft.put(2, 1, "um dois");
  ft.put(3, 1, "tres");
  Heard expected = {"speak dois", "tick", "speak tres"};
  expected.insert(expected.end(), 23, "tick");  // rows 3 to 25
  expected.push_back("speak 25 1");
  EXPECT_EQ(ft.run(2, 4), expected);

  Review it("it{Ctrl+K}{Esc}");
  it.put(2, 1, "um dois");
  it.put(3, 1, "tres");
  // Row 3 is cut before the cursor's column 3, and what is left, tr, has only consonants and is
  // spelled. The cursor ends in column 1 of that row, not where it began.
  EXPECT_EQ(it.run(3, 3),
            (Heard{"tick", "speak um", "speak dois", "tick", "spell tr", "tick", "speak 3 1"}));
}

TEST(ScreenReview, AKeyStopsTheReadingOfTheScreen) {
  Review r("tt{Esc}");
  r.put(1, 1, "um dois tres");
  r.put(2, 1, "quatro");
  int spoken = 0;
  r.speech.on_speak = [&] {
    if (++spoken == 2) r.console().key_queue().push(11);  // Ctrl+K typed during "dois"
  };
  // The key that stops the reading stays in the queue and is then run as a command. It finds the
  // cursor in column 13, after the row's 12 characters, although tres was not spoken.
  EXPECT_EQ(r.run(), (Heard{"speak um", "speak dois", "speak 1 13"}));
}

TEST(ScreenReview, LeftAndRightAtTheEdges) {
  Review r("{Left}{Ctrl+K}{End}{Right}{Ctrl+K}{Esc}");
  r.put(1, 1, std::string(80, 'z'));
  // The blank heard on a row full of z comes from column 81, where End puts the cursor. Right
  // beeps there, and the cursor is back in column 80.
  EXPECT_EQ(r.run(), (Heard{"beep", "beep", "speak 1 1", "char  ", "beep", "speak 1 80"}));
}

TEST(ScreenReview, RowMovesReadTheRowAndStopAtTheEdges) {
  Review r("{Up}{Down}{PgDn}{Down}{Enter}{Ctrl+K}{PgUp}{Esc}");
  r.put(1, 1, "primeira");
  r.put(2, 1, "segunda");
  r.put(25, 1, "ultima");
  // At the first and last rows Up and Down beep and read the same row again. Enter on the last row
  // beeps too, and the cursor is then in column 1.
  EXPECT_EQ(r.run(1, 4), (Heard{"beep", "speak primeira", "tick", "tick", "speak segunda", "tick",
                                "speak ultima", "tick", "beep", "speak ultima", "tick", "tick",
                                "beep", "speak 25 1", "speak primeira", "tick"}));
}

TEST(ScreenReview, WordMoves) {
  struct Case {
    std::string keys;
    int column;
    Heard heard;
  };
  // "ab  cd" from column 1, then blanks.
  const std::vector<Case> cases = {
      {"{Ctrl+Right}", 1, {"tick", "speak 1 5"}},
      {"{Ctrl+Right}", 5, {"beep", "speak 1 7"}},
      {"{Ctrl+Left}", 7, {"tick", "speak 1 5"}},
      {"{Ctrl+Left}", 5, {"beep", "speak 1 1"}},  // the word starts in column 1
      {"{Ctrl+Left}", 1, {"beep", "speak 1 1"}},
  };
  for (const Case& c : cases) {
    Review r(c.keys + "{Ctrl+K}{Esc}");
    r.put(1, 1, "ab  cd");
    EXPECT_EQ(r.run(1, c.column), c.heard) << c.keys << " from " << c.column;
  }
}

TEST(ScreenReview, FirstAndLastLetterOnTheScreen) {
  Review r("{Ctrl+PgUp}{Ctrl+K}{Ctrl+PgDn}{Ctrl+K}{Esc}");
  r.put(2, 1, "12 -- x9");
  r.put(20, 1, "B 77 !");
  // Digits and signs do not count as letters, so the x in column 7 and the B in column 1 are
  // found, yet the whole row is read each time.
  EXPECT_EQ(r.run(10, 10), (Heard{"speak 12", "speak --", "speak x9", "tick", "speak 2 7",
                                  "speak B", "speak 77", "speak !", "tick", "speak 20 1"}));
}

TEST(ScreenReview, CtrlCCopiesTheWholeScreen) {
  Review r("{Ctrl+C}{Esc}");
  r.put(1, 1, "primeira");
  r.put(25, 80, "z");
  EXPECT_EQ(r.run(), Heard{});
  const std::optional<std::string>& copied = r.virtual_console.window().clipboard();
  ASSERT_TRUE(copied.has_value());
  // 25 rows of 80 characters, each followed by \r\n, make 25 x 82 = 2050 bytes. The last row
  // starts at 24 x 82 = 1968, so its column 80 is at 2047.
  ASSERT_EQ(copied->size(), 2050u);
  EXPECT_EQ(copied->substr(0, 10), "primeira  ");
  EXPECT_EQ(copied->substr(80, 4), "\r\n  ");
  EXPECT_EQ(copied->substr(2047), "z\r\n");
}

TEST(ScreenReview, ScreenOfEveryByteIsReadWithoutHarm) {
  for (const bool engine : {false, true}) {
    std::string script;
    for (int k = 0; k < 30; ++k) script += "{F1}{Ctrl+F1}{Tab}{Ctrl+Right}{Ctrl+Left}{Down}";
    Review r("tt" + script + "{Ctrl+PgDn}ic{Ctrl+C}{F5}\xC3\xA7{Enter}{Esc}");
    r.speech.engine = engine;
    std::string bytes;
    for (int code = 0; code < 256; ++code) bytes += static_cast<char>(code);
    r.console().go_to_position(1, 1);
    for (int k = 0; k < 9; ++k) r.console().write_text(bytes);
    r.run();
    // Whatever bytes were written to the screen, the copy must keep its length of 25 x 82.
    EXPECT_EQ(r.virtual_console.window().clipboard()->size(), 2050u);
  }
}

}  // namespace
}  // namespace zorave::console
