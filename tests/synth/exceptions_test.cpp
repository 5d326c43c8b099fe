// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/exceptions.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/host_files.h"
#include "tests/support/temp_dir.h"

namespace zorave::synth {
namespace {

// The alias ends at the first "|" after the equals sign, while a bar before it stays in the word:
// "|=|" gives the word "|" and an empty alias.
TEST(ExceptionLineTest, WordAndAliasAreSplitAtTheFirstEqualsSign) {
  const struct {
    const char* line;
    PalavraAlias entry;
  } cases[] = {
      {"livro=li'vru", {"livro", "li'vru"}},
      {"livro=li'vru|forma antiga", {"livro", "li'vru"}},
      {"livro = li'vru", {"livro ", " li'vru"}},  // a word ending in a blank
      {"semalias", {"semalias|", ""}},            // no "=": a word no word matches
      {"a=b=c", {"a", "b=c"}},
      {"=x", {"", "x"}},
      {"x=", {"x", ""}},
      {"|=|", {"|", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(split_exception_line(c.line), c.entry) << c.line;
}

class ExceptionsTest : public ::testing::Test {
 protected:
  // Each call overwrites the same file and loads it into the same table, so a second load within
  // one test shows what remains of the first.
  bool load(const std::string& content) {
    return exceptions_.load(files_, dir_.write("portug.exc", content));
  }

  zorave::testing::TempDir dir_;
  platform::HostFiles files_;
  TranslatorExceptions exceptions_;
};

TEST_F(ExceptionsTest, EntriesInAnyOrderAreSortedOrdinallyAndFound) {
  ASSERT_TRUE(load("zebra=ze'bra\nab=ab\n\na=A\nabc=abcd\n\xE1gua=x\nB=b\n"));
  ASSERT_EQ(exceptions_.count(), 6u);
  // Bytes compare as unsigned values: capitals come before small letters, and 0xE1 comes after
  // "z".
  const char* sorted[] = {"B", "a", "ab", "abc", "zebra", "\xE1gua"};
  // Entries are numbered from 1.
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(exceptions_.entry(i + 1).word, sorted[i]);
  EXPECT_EQ(exceptions_.find("abc").value_or("-"), "abcd");
  EXPECT_EQ(exceptions_.find("zebra").value_or("-"), "ze'bra");
  EXPECT_EQ(exceptions_.find("a").value_or("-"), "A");
  EXPECT_FALSE(exceptions_.find("abcd"));
  EXPECT_FALSE(exceptions_.find("b"));
  EXPECT_FALSE(exceptions_.find(""));
}

TEST_F(ExceptionsTest, OfDuplicateWordsOneIsFound) {
  ASSERT_TRUE(load("casa=um\ncasa=dois\n"));
  const auto alias = exceptions_.find("casa");
  ASSERT_TRUE(alias);
  // Either alias passes, so the order of entries with equal words is left open.
  EXPECT_TRUE(*alias == "um" || *alias == "dois");
}

TEST_F(ExceptionsTest, OnlyTheFirst15000NonEmptyLinesAreStored) {
  std::string content;
  for (int i = 1; i <= 20000; ++i) {
    content.append("w")
        .append(std::to_string(i))
        .append("=a")
        .append(std::to_string(i))
        .append("\n");
    // Fourteen of these blank lines come before w15000; if they counted towards the limit, the
    // last word stored would be w14986.
    if (i % 1000 == 0) content += "\n";
  }
  ASSERT_TRUE(load(content));
  EXPECT_EQ(exceptions_.count(), 15000u);
  EXPECT_EQ(exceptions_.find("w15000").value_or("-"), "a15000");
  EXPECT_FALSE(exceptions_.find("w15001"));
  EXPECT_EQ(exceptions_.find("w1").value_or("-"), "a1");
}

TEST_F(ExceptionsTest, LinesAreReadAsAtMost255Characters) {
  const std::string alias(300, 'b');
  ASSERT_TRUE(load("palavra=" + alias + "\n" + std::string(400, 'x') + "\n"));
  // "palavra=" takes 8 of the 255 characters, leaving 247 for the alias.
  EXPECT_EQ(exceptions_.find("palavra").value_or("-"), std::string(255 - 8, 'b'));
  // The bar is added after the cut, making 256 characters. Were the 53 characters cut from the
  // first line read as a line of their own, they would sort first and "palavra" would be entry 2.
  EXPECT_EQ(exceptions_.entry(2).word, std::string(255, 'x') + "|");
}

TEST_F(ExceptionsTest, ALoadReplacesTheTableAndAMissingFileEmptiesIt) {
  ASSERT_TRUE(load("um=1\n"));
  ASSERT_TRUE(load("dois=2\n"));
  EXPECT_FALSE(exceptions_.find("um"));
  EXPECT_FALSE(exceptions_.load(files_, dir_ / "nenhum.exc"));
  EXPECT_EQ(exceptions_.count(), 0u);
}

}  // namespace
}  // namespace zorave::synth
