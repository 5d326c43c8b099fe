// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/stress.h"

#include <gtest/gtest.h>

#include <string>

#include "synth/character_classes.h"

namespace zorave::synth {
namespace {

// The facts of a word as the reader would have found them.
WordFacts facts_of(const std::string& word) {
  WordFacts facts;
  for (const char c : word) {
    if (is_vowel(c)) ++facts.vowel_count;
    if (is_accent_mark(c) && c != '"') facts.accent_flag = true;
  }
  return facts;
}

std::string stressed(std::string word) {
  mark_stress(word, facts_of(word));
  return word;
}

TEST(StressTest, StressedVowelOfWordsWithoutWrittenAccent) {
  const struct {
    const char* word;
    const char* marked;
  } cases[] = {
      {"casa", "cAsa"},       {"papel", "papEl"},
      {"jardim", "jardIm"},   {"aqui", "aquI"},
      {"homens", "hOmens"},   {"rainha", "raInha"},
      {"asa", "Asa"},         {"sol", "sOl"},
      {"mar", "mar"},  // one vowel, no final l
      {"tatu", "tatU"},       {"caju", "cajU"},
      {"rui", "rUi"},  // i after a vowel: u stressed
      {"falam", "fAlam"},     {"bom", "bom"},
      {"jovem", "jOvem"},     {"ruim", "rUim"},
      {"lapis", "lapIs"},     {"livros", "lIvros"},
      {"paiol", "paiOl"},     {"juiz", "juIz"},
      {"queijo", "quEijo"},   {"saia", "sAia"},
      {"sairmos", "saIrmos"}, {"sorrir", "sorrIr"},
      {"guia", "guIa"},       {"baile", "bAile"},
      {"moinho", "moInho"},   {"cairro", "caIrro"},
      {"caixa", "cAixa"},     {"pinguim", "pinguIm"},
      {"xyz", "xyz"},         {"ping\"uim", "ping\"Uim"},
  };
  for (const auto& c : cases) EXPECT_EQ(stressed(c.word), c.marked) << c.word;
}

TEST(StressTest, WrittenAccentsLeaveTheWordToTheRules) {
  EXPECT_EQ(stressed("ca'fe"), "ca'fe");
  EXPECT_EQ(stressed("ma~e"), "ma~e");
  EXPECT_EQ(stressed("vo^o"), "vo^o");
  EXPECT_EQ(stressed("a`s"), "a`s");
  EXPECT_EQ(stressed("linq\"ui\"ca"), "linq\"Ui\"ca");  // the diaeresis does not count
}

TEST(StressTest, UpperCaseLettersOfAnAliasAreOtherCharacters) {
  // An alias brings its own stress; its upper-case letters match no row.
  std::string word = "pOde";
  mark_stress(word, WordFacts{2, false});
  EXPECT_EQ(word, "pOde");
  word = "Xl";
  mark_stress(word, WordFacts{1, false});
  EXPECT_EQ(word, "Xl");
}

}  // namespace
}  // namespace zorave::synth
