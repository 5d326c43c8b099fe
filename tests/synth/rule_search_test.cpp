// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/rule_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "synth/character_classes.h"

namespace zorave::synth {
namespace {

struct ContextCase {
  const char* word;
  int p;
  const char* context;
  bool holds;
};

TEST(RuleSearchTest, LeftContextSymbols) {
  const ContextCase cases[] = {
      {"casa", 3, "#", true},   {"cssa", 3, "#", false},
      {"caes", 4, "C#", true},   // "#" passes the whole run of vowels
      {"ca'sa", 4, "C#", true},  // and accent marks
      {"aes", 3, "%#", true},    // down to the word's start at most
      {"sa", 1, "%", true},     {"sa", 2, "%", false},
      {"tas", 3, "]", true},    {"tes", 3, "]", false},
      {"ta's", 4, "T]", true},                         // an accent mark after a or o: two back
      {"te's", 4, "]", false},  {"s", 1, "_", true},   // the word's start
      {"as", 2, "_", true},     {"Es", 2, "_", true},  // a vowel in either case
      {"bs", 2, "_", false},    {"a's", 3, "%_", true},
      {"ns", 2, "|", true},     {"rs", 2, "|", true},
      {"Ns", 2, "|", false},    {"ts", 2, "|", false},
      {"s", 1, "|", false},     {"ch", 2, "C", true},
      {"ch", 2, "c", false},                            // lower case never matches
      {"ch", 1, "C", false},    {"a'b", 3, "'", true},  // any other character is literal
      {"xch", 3, "XC", true},   {"ych", 3, "XC", false},
  };
  for (const ContextCase& c : cases) {
    EXPECT_EQ(left_context_holds(c.context, c.word, c.p), c.holds)
        << c.word << " at " << c.p << " after " << c.context;
  }
}

TEST(RuleSearchTest, RightContextSymbols) {
  // All with a match of one character at position 1.
  const ContextCase cases[] = {
      {"sa", 1, "#", true},
      {"sae", 1, "#%", true},  // up to the word's end at most
      {"st", 1, "#", false},
      {"s", 1, "%", true},
      {"sa", 1, "%", false},
      {"al", 1, "&", true},
      {"az", 1, "&T", false},
      {"alt", 1, "&T", true},
      {"aL", 1, "&", false},
      {"a", 1, "&", false},
      {"at", 1, "*", true},
      {"at", 1, "*T", true},  // "*" only looks
      {"ar", 1, "*", false},
      {"al", 1, "*", false},
      {"aR", 1, "*", true},
      {"a", 1, "*", false},
      {"ce", 1, "+", true},
      {"cI", 1, "+", true},
      {"ca", 1, "+", false},
      {"ce'x", 1, "+X", true},  // an accent mark after e or i is passed
                                // too
      {"cex", 1, "+X", true},
      {"a", 1, "[", true},  // the word's end
      {"ah", 1, "[", false},
      {"at", 1, "[T", true},
      {"aH", 1, "[", true},
      {"ae", 1, "[", false},
      {"as", 1, "\\%", true},
      {"a", 1, "\\%", true},
      {"at", 1, "\\%", false},
      {"at", 1, "\\T", true},
      {"ab", 1, "B", true},
      {"ab", 1, "b", false},
      {"a", 1, "B", false},
  };
  for (const ContextCase& c : cases) {
    EXPECT_EQ(right_context_holds(c.context, c.word, c.p, 1), c.holds)
        << c.word << " before " << c.context;
  }
}

TEST(RuleSearchTest, MatchComparesTheUpperCasedWord) {
  EXPECT_TRUE(match_holds("CH", "chave", 1));
  EXPECT_FALSE(match_holds("CHX", "chave", 1));
  EXPECT_FALSE(match_holds("CH", "c", 1));
  EXPECT_TRUE(match_holds("A", "cAsa", 2));
  EXPECT_FALSE(match_holds("a", "casa", 2));
  EXPECT_TRUE(match_holds("A'", "a'gua", 1));
}

TEST(RuleSearchTest, TheFirstRuleThatHoldsIsTaken) {
  const RuleLists::List rules = {
      {"", "SS", "", "s"},
      {"#", "S", "#", " z"},
      {"", "S", "", "s"},
      {"", "S", "", "never"},
  };
  EXPECT_EQ(rule_search(rules, "massa", 3)->output, "s");
  EXPECT_EQ(rule_search(rules, "casa", 3)->output, " z");
  EXPECT_EQ(rule_search(rules, "sol", 1)->output, "s");
  EXPECT_EQ(rule_search(rules, "sol", 2), nullptr);
  EXPECT_EQ(rule_search({}, "sol", 1), nullptr);
}

// The search over the lists skips rules by the letter after the match's
// first one; at every position of these words it must find the rule the
// scan of the whole list finds, whatever the rule's match length, literal
// or class right context, and whatever comes first in the list.
TEST(RuleSearchTest, SkippingByTheNextLetterFindsWhatTheWholeListFinds) {
  RuleLists lists;
  for (const TranslationRule& rule : std::vector<TranslationRule>{
           {"", "ESS", "", "es"},
           {"", "E", "LA\\%", "e"},
           {"", "E", "%", "i"},
           {"", "E", "#", "e^ "},
           {"", "E", "[", "e^"},
           {"", "E'", "", "E"},
           {"", "E", "", "e^"},
           {"", "CH", "", "x"},
           {"", "C", "+", "s"},
           {"", "C", "", "k"},
           {"#", "S", "#", " z"},
           {"", "S", "", "s"},
       }) {
    lists.add(rule);
  }
  for (const std::string word : {"janela", "gente", "cesse", "leao", "cafe'", "chave", "casa",
                                 "essa", "e", "JANELAS", "ce", "ech"}) {
    for (int p = 1; p <= static_cast<int>(word.size()); ++p) {
      const char letter = to_upper_ascii(word[p - 1]);
      const TranslationRule* expected = RuleLists::has_list(byte_of(letter))
                                            ? rule_search(lists.list_for(byte_of(letter)), word, p)
                                            : nullptr;
      EXPECT_EQ(find_rule(lists, word, p), expected) << word << " at " << p;
    }
  }
}

}  // namespace
}  // namespace zorave::synth
