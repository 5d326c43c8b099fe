// SPDX-License-Identifier: GPL-3.0-or-later
// The named character sets where they part: each row is a byte that one set
// takes and a neighbouring one does not.
#include "text/characters.h"

#include <gtest/gtest.h>

namespace zorave::text {
namespace {

TEST(Characters, NamedSetsPartWhereTheirUsersDefineThem) {
  struct Row {
    char c;
    bool text_letter, editor_consonant, review_word, spelling_consonant, latin_letter;
  };
  const Row rows[] = {
      {'b', true, true, true, true, true},        {'W', true, false, true, true, true},
      {'y', true, false, true, true, true},       {'a', true, false, true, false, true},
      {'7', false, false, true, false, false},    {' ', false, false, false, false, false},
      {'\xE7', true, false, true, false, true},    // c cedilla
      {'\xFC', true, false, false, false, true},   // u diaeresis: no review word character
      {'\xF7', true, false, false, false, false},  // division sign
      {'\x80', true, false, false, false, false},  // euro sign
  };
  for (const Row& r : rows) {
    EXPECT_EQ(is_text_letter(r.c), r.text_letter) << r.c;
    EXPECT_EQ(is_editor_consonant(r.c), r.editor_consonant) << r.c;
    EXPECT_EQ(is_review_word_character(r.c), r.review_word) << r.c;
    EXPECT_EQ(is_spelling_consonant(r.c), r.spelling_consonant) << r.c;
    EXPECT_EQ(is_latin_letter(r.c), r.latin_letter) << r.c;
  }
  EXPECT_TRUE(is_text_word_character(' '));
}

TEST(Characters, SpokenUpperCaseMovesCodes224To255AndAsciiOnlyTheLetters) {
  EXPECT_EQ(upper_spoken("www \xE1\xE7\xF7\xFF\xC1z"), "WWW \xC1\xC7\xD7\xDF\xC1Z");
  EXPECT_EQ(to_upper_ascii('\xE1'), '\xE1');
  EXPECT_EQ(lower_ascii("ABC\xC1"), "abc\xC1");
}

}  // namespace
}  // namespace zorave::text
