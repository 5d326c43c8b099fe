// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/translator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/host_files.h"
#include "tests/support/temp_dir.h"

namespace zorave::synth {
namespace {

// A few rules: s between vowels, the general s, c, a, o with a glide, e
// without a vowel, and a silent h.
constexpr const char* kRules =
    "#(S)#= z\n"
    "(S)=s|regra geral\n"
    "(C)=k\n"
    "(A)=a\n"
    "(O)=ow\n"
    "(E)=y\n"
    "(H)=\n";

class TranslatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rules_.load(files_, dir_.write("regras.rgr", kRules)));
    ASSERT_TRUE(exceptions_.load(files_, dir_.write("portug.exc",
                                                    "livro=x\n"
                                                    "ca=ka\n"
                                                    "lasa=lasa'\n"
                                                    "sasa=sa\"sa\n"
                                                    "longa=" +
                                                        std::string(249, 'a') + "\n")));
  }
  std::string phonemes(const std::string& text) { return translator_.translate_to_phonemes(text); }

  zorave::testing::TempDir dir_;
  platform::HostFiles files_;
  RuleLists rules_;
  TranslatorExceptions exceptions_;
  Translator translator_{rules_, exceptions_};
};

TEST_F(TranslatorTest, PhonemeStringsOfWords) {
  const struct {
    const char* text;
    const char* phonemes;
  } cases[] = {
      {"", ""},
      {"    ", ""},
      {"casa", "[k/A/ z/a]"},
      {"ABC", "[a/ /_B/k]"},  // read as abc; one vowel without final l: no stress
      {"BCD", "[ /_b][ /_c][ /_d]"},
      {"w3", "[ /_w][ /_3]"},
      {"a\tb", "[a][ /_\x01][ /_b]"},
      {"Whisky", "[ /_U// /_I/s/ /_K/ /_I]"},  // uhiski, stressed uhiskI
      {"d'\xE1gua", "[ /_D/a/ /_'/ /_G/ /_U/a]"},
      {"a\xE7\xE3o", "[a/s/s/a/ /_~/ow]"},
      {"bolo", "[ /_B/Ow/ /_L/ow]"},  // the stressed vowel raises the piece's vowel
      {"bebe", "[ /_B/y/ /_B/y]"},    // an output without vowels stays
      {"aha", "[A//a]"},              // an empty output is an empty piece
      {"casa, rua.", "[k/A/ z/a][ /_,][ /_R/ /_U/a][ /_.]"},
      {"\xAA", "[ /_\x01]"},
      {"\xA7", "[ /_\xA7]"},  // a character outside 32..95 takes the default piece
  };
  for (const auto& c : cases) EXPECT_EQ(phonemes(c.text), c.phonemes) << c.text;
}

TEST_F(TranslatorTest, ExceptionsAreTriedWithoutFinalSAndM) {
  EXPECT_EQ(phonemes("livro"), "[ /_x]");
  EXPECT_EQ(phonemes("livros"), "[ /_x][ /_s]");   // the alias, then the ending
  EXPECT_EQ(phonemes("cams"), "[ /_K/a/ /_M/s]");  // ka + ms, read by the rules
  EXPECT_EQ(phonemes("ms"), "[ /_m][ /_s]");
  EXPECT_EQ(phonemes("s"), "[ /_s]");
  EXPECT_EQ(phonemes("Livro"), "[ /_x]");  // the word is looked up in lower case
}

// An alias's own accent sets the stress: the scan, which would stress the
// first a of lasa', is not run. A diaeresis is no accent: sa"sa is scanned.
TEST_F(TranslatorTest, AnAliasWithAnAccentIsNotScannedForStress) {
  EXPECT_EQ(phonemes("lasa"), "[ /_L/a/ z/a/ /_']");
  EXPECT_EQ(phonemes("lasas"), "[ /_L/a/ z/a/ /_'/s]");
  EXPECT_EQ(phonemes("sasa"), "[s/A/ /_\"/ z/a]");
}

TEST_F(TranslatorTest, LongWordsGoInPiecesOf256) {
  const std::string result = phonemes(std::string(300, 'a'));
  ASSERT_EQ(std::count(result.begin(), result.end(), '['), 2);
  const size_t second = result.find('[', 1);
  // Each piece is a word of its own, with its own stressed vowel.
  EXPECT_EQ(std::count(result.begin(), result.begin() + second, 'a') +
                std::count(result.begin(), result.begin() + second, 'A'),
            256);
  EXPECT_EQ(std::count(result.begin(), result.end(), 'A'), 2);
  // An alias with its ending longer than 256 characters is cut the same way.
  // The second piece, "sss", is spelled.
  const std::string alias = phonemes("longa" + std::string(10, 's'));
  EXPECT_EQ(std::count(alias.begin(), alias.end(), '['), 4);
  EXPECT_EQ(
      std::count(alias.begin(), alias.end(), 's') + std::count(alias.begin(), alias.end(), 'S'),
      10);
}

TEST_F(TranslatorTest, EmptyTablesGiveDefaultPiecesOnly) {
  RuleLists no_rules;
  TranslatorExceptions no_exceptions;
  Translator bare(no_rules, no_exceptions);
  EXPECT_EQ(bare.translate_to_phonemes("casa"), "[ /_C/ /_A/ /_S/ /_A]");
  EXPECT_EQ(translate_text_to_phonemes(bare, "livros"), "[ /_L/ /_I/ /_V/ /_R/ /_O/ /_S]");
}

}  // namespace
}  // namespace zorave::synth
