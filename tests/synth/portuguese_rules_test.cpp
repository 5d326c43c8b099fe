// SPDX-License-Identifier: GPL-3.0-or-later
// The Brazilian Portuguese rules and exceptions of the voice kit, read by
// the system's own loaders and run through the translator.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "platform/host_files.h"
#include "synth/character_classes.h"
#include "synth/exceptions.h"
#include "synth/normalise.h"
#include "synth/rules.h"
#include "synth/translator.h"

namespace zorave::synth {
namespace {

const std::string kLanguageDir = std::string(ZORAVE_SOURCE_DIR) + "/voicekit/language/";

class PortugueseRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rules_.load(files_, kLanguageDir + "regras.rgr"));
    ASSERT_TRUE(exceptions_.load(files_, kLanguageDir + "portug.exc"));
  }

  platform::HostFiles files_;
  RuleLists rules_;
  TranslatorExceptions exceptions_;
  Translator translator_{rules_, exceptions_};
};

// Every line with a "(" is meant as a rule: it lands in a list, and none of
// its parts is longer than the loader keeps. Comment lines hold no "(".
TEST_F(PortugueseRulesTest, EveryRuleLineIsKeptWhole) {
  std::ifstream in(kLanguageDir + "regras.rgr", std::ios::binary);
  std::string line;
  size_t rule_lines = 0;
  while (std::getline(in, line)) {
    if (line.find('(') == std::string::npos) continue;
    ++rule_lines;
    const TranslationRule rule = cut_rule_line(line);
    const std::string rebuilt = rule.left + "(" + rule.match + ")" + rule.right + "=" + rule.output;
    EXPECT_EQ(line.substr(0, line.find('|', rebuilt.size() - rule.output.size())), rebuilt)
        << "a part was cut: " << line;
    EXPECT_TRUE(RuleLists::has_list(byte_of(rule.match.empty() ? '\0' : rule.match[0]))) << line;
  }
  EXPECT_GT(rule_lines, 150u);
  EXPECT_EQ(rules_.rule_count(), rule_lines);
}

// Each entry is found under the form the translator looks words up in, has
// an alias, and is there once.
TEST_F(PortugueseRulesTest, ExceptionWordsAreInLookupForm) {
  ASSERT_GT(exceptions_.count(), 250u);
  std::set<std::string> seen;
  for (size_t i = 1; i <= exceptions_.count(); ++i) {
    const PalavraAlias& entry = exceptions_.entry(i);
    EXPECT_FALSE(entry.alias.empty()) << entry.word;
    EXPECT_TRUE(seen.insert(entry.word).second) << "twice: " << entry.word;
    EXPECT_EQ(normalise_text(entry.word), entry.word) << entry.word;
    for (const char c : entry.word) {
      EXPECT_TRUE(is_word_character(c) && !is_upper_ascii(c)) << entry.word;
    }
    ASSERT_TRUE(exceptions_.find(entry.word).has_value()) << entry.word;
  }
}

// No letter, accented vowel or alias falls through to a letter's recording
// (the piece " /_" that the translator gives a letter without a rule).
TEST_F(PortugueseRulesTest, EveryLetterAndAliasHasRules) {
  const std::string accented = "\xE1\xE0\xE2\xE3\xE9\xEA\xED\xF3\xF4\xF5\xFA\xFC\xE7";
  std::string letters = "abcdefghijklmnopqrstuvwxyz" + accented;
  for (const char c : letters) {
    for (const std::string& word :
         {std::string(1, c) + "a", std::string("a").append(1, c).append("a"),
          std::string("an").append(1, c)}) {
      EXPECT_EQ(translate_text_to_phonemes(translator_, word).find(" /_"), std::string::npos)
          << word;
    }
  }
  for (size_t i = 1; i <= exceptions_.count(); ++i) {
    const std::string& word = exceptions_.entry(i).word;
    EXPECT_EQ(translate_text_to_phonemes(translator_, word).find(" /_"), std::string::npos) << word;
  }
}

TEST_F(PortugueseRulesTest, WordsGiveTheirPhonemes) {
  const struct {
    const char* text;
    const char* phonemes;
  } cases[] = {
      {"casa", "[ k/A/ z/a^]"},
      {"casas", "[ k/A/ z/a^/s]"},
      {"chuva", "[ x/U/ v/a^]"},
      {"guerra", "[ g/E/ rr/a^]"},
      {"queijo", "[ k/E^/y/ j/u]"},
      {"filho", "[ f/I/ lh/u]"},
      {"ninho", "[ n/I/ nh/u]"},
      {"carro", "[ k/A/ rr/u]"},
      {"rato", "[ rr/A/ t/u]"},
      {"honra", "[/O~/ rr/a^]"},
      {"Israel", "[i/z/ rr/a /E/w]"},  // a vowel after a vowel begins a group
      {"sal", "[ s/A/w]"},
      {"t\xE1xi", "[ t/A/ ks/i]"},
      {"exame", "[e^/ z/A^/ m/i]"},
      {"pr\xF3ximo", "[ p/r/O/ s/i/ m/u]"},
      {"sexo", "[ s/E/ ks/u]"},
      {"texto", "[ t/E^/s/ t/u]"},
      {"peixe", "[ p/E^/y/ x/i]"},
      {"p\xE3o", "[ p/A~w]"},
      {"m\xE3"
       "e",
       "[ m/A~y]"},
      {"p\xF5"
       "e",
       "[ p/O~y]"},
      {"canto", "[ k/A~/ t/u]"},
      {"bom", "[ b/o~]"},
      {"tamb\xE9m", "[ t/a~/ b/E~y]"},
      {"homens", "[/O^/ m/e~y/s]"},
      {"muito", "[ m/U~/y/ t/u]"},
      {"f\xE1"
       "cil",
       "[ f/A/ s/i/w]"},
      {"voc\xEA", "[ v/o^/ s/E^]"},
      {"av\xF4", "[a/ v/O^]"},
      {"cinco", "[ s/I~/ k/u]"},
      {"nascer", "[ n/a/ s/E^/r]"},
      {"mesmo", "[ m/E^/z/ m/u]"},
      {"hoje", "[/O^/ j/i]"},
      {"quando", "[ kw/A~/ d/u]"},
      {"\xE1gua", "[A/ gw/a^]"},
      {"gente", "[ j/E~/ tch/i]"},
      {"porta", "[ p/O/r/ t/a^]"},
      {"janela", "[ j/a^/ n/E/ l/a^]"},
      {"sair", "[ s/a/I/r]"},
      {"praia", "[ p/r/A/ y/a^]"},
      {"uf", "[u /E/ f/i]"},  // spelled through its alias
      {"dia", "[ dj/I /a^]"},
      {"le\xE3o", "[ l/e^ /A~w]"},
      {"show", "[ x/O^/w]"},
      {"CPF", "[ /_c][ /_p][ /_f]"},  // consonants only: spelled from the recordings
  };
  for (const auto& c : cases) {
    EXPECT_EQ(translate_text_to_phonemes(translator_, c.text), c.phonemes) << c.text;
  }
}

// Words of running text the rules once read wrongly: an English exception
// reached through the stripped final m (homem as home), hiatus and stress
// (video, ruim), the open stressed vowel of verb forms and of the adjective
// in -mente adverbs, and the closed vowel the nouns and subjunctives beside
// them keep.
TEST_F(PortugueseRulesTest, RunningTextWordsGiveTheirPhonemes) {
  const struct {
    const char* text;
    const char* phonemes;
  } cases[] = {
      {"homem", "[/O^/ m/e~y]"},
      {"v\xED"
       "deo",
       "[ v/I/ dj/i /u]"},
      {"ruim", "[ rr/u/I~]"},
      {"perde", "[ p/E/r/ dj/i]"},
      {"recebe", "[ rr/e^/ s/E/ b/i]"},
      {"esquece", "[e^/s/ k/E/ s/i]"},
      {"provavelmente", "[ p/r/o^/ v/a/ v/e/w/ m/E~/ tch/i]"},
      {"fizer", "[ f/i/ z/E/r]"},
      {"ignora", "[i/ g/ n/O/ r/a^]"},
      {"morre", "[ m/O/ rr/i]"},
      {"impressora", "[i~/ p/r/e^/ s/O^/ r/a^]"},
      {"valores", "[ v/a/ l/O^/ r/i/s]"},
      {"escreva", "[e^/s/ k/r/E^/ v/a^]"},
      {"chega", "[ x/E^/ g/a^]"},
      {"endere\xE7o", "[e~/ d/e^/ r/E^/ s/u]"},
      {"torre", "[ t/O^/ rr/i]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(translate_text_to_phonemes(translator_, c.text), c.phonemes) << c.text;
  }
}

}  // namespace
}  // namespace zorave::synth
