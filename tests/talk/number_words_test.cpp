// SPDX-License-Identifier: GPL-3.0-or-later
#include "talk/number_words.h"

#include <gtest/gtest.h>

namespace zorave::talk {
namespace {

TEST(NumberToWords, Examples) {
  // "e" joins only the last group that is not zero: 4294967295 has it before "duzentos e noventa e
  // cinco" but not between the higher groups. A scale word at the end keeps its trailing space, as
  // in "mil ", and 1000 is "mil", without "um". Literals are split after \xF5 because the "e" that
  // follows is a hexadecimal digit and would be read as part of the escape.
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "zero"},
      {1, "um"},
      {15, "quinze"},
      {21, "vinte e um"},
      {100, "cem"},
      {101, "cento e um"},
      {110, "cento e dez"},
      {200, "duzentos"},
      {1000, "mil "},
      {1001, "mil e um"},
      {1234, "mil e duzentos e trinta e quatro"},
      {2000, "dois mil "},
      {1000000, "um milh\xE3o "},
      {1000001, "um milh\xE3o e um"},
      {2500000,
       "dois milh\xF5"
       "es e quinhentos mil "},
      {123456, "cento e vinte e tres mil e quatrocentos e cinquenta e seis"},
      {1100, "mil e cem"},
      {1000100, "um milh\xE3o e cem"},
      {4294967295u,
       "quatro bilh\xF5"
       "es duzentos e noventa e quatro milh\xF5"
       "es novecentos e sessenta e sete mil e duzentos e noventa e cinco"},
  };
  for (const auto& [number, words] : cases) EXPECT_EQ(number_to_words(number), words) << number;
}

// Both sides of every scale: the last number below it, its "one" and "more"
// forms, and the joining "e" before a last group under a higher scale.
TEST(NumberToWords, EveryScaleBoundary) {
  // 999999999999999 is the largest number that has words; from 1000000000000000 on the result is
  // an empty string.
  const std::pair<uint64_t, const char*> cases[] = {
      {999, "novecentos e noventa e nove"},
      {1000, "mil "},
      {2000, "dois mil "},
      {999999, "novecentos e noventa e nove mil e novecentos e noventa e nove"},
      {1000000, "um milh\xE3o "},
      {1000000000, "um bilh\xE3o "},
      {999999999,
       "novecentos e noventa e nove milh\xF5"
       "es novecentos e noventa e nove mil e novecentos e noventa e nove"},
      {1000000001, "um bilh\xE3o e um"},
      {2000000000,
       "dois bilh\xF5"
       "es "},
      {1001000000, "um bilh\xE3o e um milh\xE3o "},
      {1000000000000, "um trilh\xE3o "},
      {1000000000001, "um trilh\xE3o e um"},
      {2000001000000,
       "dois trilh\xF5"
       "es e um milh\xE3o "},
      {999999999999999,
       "novecentos e noventa e nove trilh\xF5"
       "es novecentos e noventa e nove bilh\xF5"
       "es novecentos e noventa e nove milh\xF5"
       "es novecentos e noventa e nove mil e novecentos e noventa e nove"},
      {1000000000000000, ""},
      {UINT64_MAX, ""},
  };
  for (const auto& [number, words] : cases) EXPECT_EQ(number_to_words(number), words) << number;
}

TEST(WordRecordings, NamesFollowTheRecordingRule) {
  // A name is "_" and the first seven letters without accents: "trilhões" gives "_trilhoe".
  // "dezessete" departs from this, since its first seven letters would give "_dezesse", the name
  // that belongs to "dezesseis".
  const std::pair<const char*, const char*> cases[] = {
      {"zero", "_zero"},
      {"dezessete", "_dezeset"},
      {"dezesseis", "_dezesse"},
      {"quatorze", "_quatorz"},
      {"milh\xE3o", "_milhao"},
      {"milh\xF5"
       "es",
       "_milhoes"},
      {"trilh\xF5"
       "es",
       "_trilhoe"},
      {"quinhentos", "_quinhen"},
      {"e", "_e"},
  };
  for (const auto& [word, name] : cases) EXPECT_EQ(word_recording_name(word, false), name);
}

TEST(WordRecordings, FeminineChangesOnlyTheLastWord) {
  using Names = std::vector<std::string>;
  // Of the three words only the final "um" becomes "uma".
  EXPECT_EQ(word_recording_names(number_to_words(21), true), (Names{"_vinte", "_e", "_uma"}));
  EXPECT_EQ(word_recording_names(number_to_words(2), true), (Names{"_duas"}));
  EXPECT_EQ(word_recording_names(number_to_words(1001), true), (Names{"_mil", "_e", "_uma"}));
  // The last word is "mil", which has no feminine form, so "dois" before it stays masculine. The
  // trailing space of "dois mil " must not produce an empty name.
  EXPECT_EQ(word_recording_names(number_to_words(2000), true), (Names{"_dois", "_mil"}));
  EXPECT_EQ(word_recording_names(number_to_words(1), false), (Names{"_um"}));
}

}  // namespace
}  // namespace zorave::talk
