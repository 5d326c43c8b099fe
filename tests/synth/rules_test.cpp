// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/rules.h"

#include <gtest/gtest.h>

#include "platform/host_files.h"
#include "tests/support/temp_dir.h"

namespace zorave::synth {
namespace {

struct LineCase {
  const char* line;
  TranslationRule rule;
};

TEST(RuleLineTest, PartsAreCutAtTheirDelimitersAndCapacities) {
  const LineCase cases[] = {
      {"#(S)#= z", {"#", "S", "#", " z"}},
      {"#(S)#= z|entre vogais", {"#", "S", "#", " z"}},
      {"(CH)=x", {"", "CH", "", "x"}},
      {"ABCDEFG(A)=a", {"ABCDE", "A", "", "a"}},             // left context of 7 keeps 5
      {"(A)=abcdefghijklmn", {"", "A", "", "abcdefghijk"}},  // output of 14 keeps 11
      {"(ABCDEFG)HIJKLMN=x", {"", "ABCDE", "HIJKL", "x"}},
      {"sem parenteses", {"sem p", "", "", ""}},  // all left context
      {"#(S", {"#", "S", "", ""}},                // no ")": the match runs to the end
      {"#(S)#", {"#", "S", "#", ""}},             // no "=": empty output
      {"(A)=a=b|c|d", {"", "A", "", "a=b"}},      // first "=" and first "|" after it
      {"x)y(A)=b", {"x)y", "A", "", "b"}},        // the ")" before "(" is left context
      {"(A)x|y=z", {"", "A", "x|y", "z"}},        // a "|" before "=" is right context
      {"( )= ", {"", " ", "", " "}},
      {"", {"", "", "", ""}},
  };
  for (const LineCase& c : cases) {
    EXPECT_EQ(cut_rule_line(c.line), c.rule) << c.line;
  }
}

class RuleListsTest : public ::testing::Test {
 protected:
  bool load(const std::string& content) {
    return rules_.load(files_, dir_.write("regras.rgr", content));
  }

  zorave::testing::TempDir dir_;
  platform::HostFiles files_;
  RuleLists rules_;
};

TEST_F(RuleListsTest, RulesOfOneCharacterFormOneListInFileOrder) {
  ASSERT_TRUE(load("(SS)=s\n(B)=b\r\n#(S)#= z\n(C)=k\n(S)=s|regra geral\n"));
  const RuleLists::List& s = rules_.list_for('S');
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].match, "SS");
  EXPECT_EQ(s[1].output, " z");
  EXPECT_EQ(s[2].output, "s");
  EXPECT_EQ(rules_.list_for('B').size(), 1u);
  EXPECT_EQ(rules_.list_for('C')[0].output, "k");
  EXPECT_EQ(rules_.rule_count(), 5u);
}

TEST_F(RuleListsTest, LinesWithoutAListAreLeftOut) {
  // Empty lines, no "(", an empty match, and first match characters outside
  // 32..95 (lower case, "{", control and high codes) have no list.
  ASSERT_TRUE(load("\n\nsem regra\n()=x\n(a)=a\n({)=x\n(\x01)=x\n(\xE1)=a\n( )=b\n(_)=u\n(0)=z\n"));
  EXPECT_EQ(rules_.rule_count(), 3u);
  EXPECT_EQ(rules_.list_for(' ')[0].output, "b");
  EXPECT_EQ(rules_.list_for('_')[0].output, "u");
  EXPECT_EQ(rules_.list_for('0')[0].output, "z");
}

TEST_F(RuleListsTest, MissingFileIsFalseAndEmptyFileIsTrue) {
  EXPECT_FALSE(rules_.load(files_, dir_ / "nenhum.rgr"));
  EXPECT_TRUE(load(""));
  EXPECT_EQ(rules_.rule_count(), 0u);
}

TEST_F(RuleListsTest, LoadingStartsFromEmptyListsAndReleaseEmptiesThem) {
  ASSERT_TRUE(load("(A)=a\n(B)=b\n"));
  ASSERT_TRUE(load("(A)=e\n"));
  ASSERT_EQ(rules_.list_for('A').size(), 1u);
  EXPECT_EQ(rules_.list_for('A')[0].output, "e");
  EXPECT_TRUE(rules_.list_for('B').empty());
  rules_.release();
  EXPECT_EQ(rules_.rule_count(), 0u);
}

TEST_F(RuleListsTest, BinaryBytesAndHugeLinesAreCutNotTrusted) {
  using namespace std::string_literals;
  std::string content = "(A\0B)=x\0y\n"s;
  content += std::string(1 << 20, '(') + "\n";
  // Both parts huge, the whole line still within the longest line read.
  content += "(" + std::string(1 << 18, 'Z') + ")=" + std::string(1 << 18, 'z') + "\n";
  ASSERT_TRUE(load(content));
  EXPECT_EQ(rules_.list_for('A')[0].match, std::string("A\0B", 3));
  EXPECT_EQ(rules_.list_for('A')[0].output, std::string("x\0y", 3));
  EXPECT_EQ(rules_.list_for('Z')[0].match, "ZZZZZ");
  EXPECT_EQ(rules_.list_for('Z')[0].output, std::string(11, 'z'));
  // Without ")" the match of the line of "(" runs to its end.
  EXPECT_EQ(rules_.list_for('(')[0].match, "(((((");
  EXPECT_EQ(rules_.rule_count(), 3u);
}

// However long the file, the lists hold at most their capacity, the first
// rules of the file.
TEST_F(RuleListsTest, RulesBeyondTheCapacityAreNotRead) {
  std::string content;
  for (size_t k = 0; k < RuleLists::kCapacity; ++k) content += "(A)=a\n";
  content += "(B)=b\n(C)=c\n";
  ASSERT_TRUE(load(content));
  EXPECT_EQ(rules_.rule_count(), RuleLists::kCapacity);
  EXPECT_TRUE(rules_.list_for('B').empty());
}

}  // namespace
}  // namespace zorave::synth
