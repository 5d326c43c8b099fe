// SPDX-License-Identifier: GPL-3.0-or-later
// The voice's own data files of the kit: they load, statements fall at
// their end, questions rise above their last stressed syllable, and the
// speaking rate at engine speed 0 is a natural one.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "mbrolavoice/utts_teruna.h"
#include "platform/encoding.h"
#include "platform/host_files.h"
#include "tests/support/temp_dir.h"

namespace zorave::mbrolavoice {
namespace {

using Lines = std::vector<std::string>;

class VoiceDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* names[] = {"_",  "a", "@",  "b",  "d", "e", "ee", "en", "f",  "g",
                           "h",  "i", "in", "j",  "k", "l", "lh", "m",  "m2", "n",
                           "nh", "o", "on", "oo", "p", "r", "r2", "rr", "s",  "s2",
                           "t",  "u", "un", "v",  "w", "x", "y",  "z",  "tS", "dZ"};
    std::string pairs;
    for (const char* a : names)
      for (const char* b : names) pairs += std::string(a) + "-" + b + "\n";
    VoiceFileSet set;
    const std::string source = std::string(ZORAVE_SOURCE_DIR) + "/voicekit/terunatts/portug";
    set.rules = source + ".nrl";
    set.exceptions = source + ".exc";
    set.abbreviations = source + ".abr";
    set.prosody = source + ".pro";
    set.diphones = dir_.write("portug.dfn", pairs);
    ASSERT_EQ(pipeline_.load(files_, set, [](const std::string& m) { ADD_FAILURE() << m; }), "");
  }
  Lines lines(const std::string& utf8) {
    return pipeline_.lines(
        pipeline_.phonemes(pipeline_.words(pipeline_.expand(platform::utf8_to_cp1252(utf8)))),
        duration_factor_of_speed(0), 1.0);
  }

  testing::TempDir dir_;
  platform::HostFiles files_;
  VoicePipeline pipeline_;
};

// Pitch targets of the spoken phonemes (pauses left out): position, hertz.
struct Target {
  int position;
  int hertz;
};
// Reads the lines of phonemes back into pitch targets, leaving out blank lines, word headings and
// pauses.
std::vector<Target> targets(const Lines& lines) {
  std::vector<Target> out;
  for (const std::string& line : lines) {
    if (line.empty() || line[0] == ';' || line[0] == '_') continue;
    std::istringstream in(line);
    std::string name;
    int duration = 0;
    Target t{};
    // A line such as "z 80" has a duration but no pitch, so the extraction fails and the phoneme
    // is left out.
    if (in >> name >> duration >> t.position >> t.hertz) out.push_back(t);
  }
  return out;
}

// Joins each of the 5 subjects with each of the 10 predicates, which gives 50 sentences with the
// wanted ending.
Lines sentences(const std::string& end) {
  const char* subjects[] = {"A casa do meu pai", "O carro novo", "Ela", "O professor de música",
                            "Minha irmã mais velha"};
  const char* predicates[] = {
      "fica perto da escola",    "chegou cedo ao trabalho", "comprou três livros na feira",
      "gosta de café com leite", "vai viajar amanhã",       "falou com o diretor",
      "tem uma janela azul",     "precisa de ajuda",        "conhece a cidade",
      "mora no interior"};
  Lines out;
  for (const char* s : subjects)
    for (const char* p : predicates) out.push_back(std::string(s) + " " + p + end);
  return out;
}

TEST_F(VoiceDataTest, StatementsFallAndQuestionsRise) {
  for (const std::string& statement : sentences(".")) {
    const std::vector<Target> t = targets(lines(statement));
    ASSERT_GE(t.size(), 2u) << statement;
    // Both ends are compared within one sentence, so the test does not depend on the base pitch of
    // the prosody file.
    EXPECT_LT(t.back().hertz, t.front().hertz) << statement;
  }
  for (const std::string& question : sentences("?")) {
    const std::vector<Target> t = targets(lines(question));
    ASSERT_GE(t.size(), 2u) << question;
    // The last stressed syllable before the end: a word stressed on its
    // last phoneme ends on its stressed target.
    int last_stressed = 0;
    // The last target is left out because it is the one being compared. A target at position 80
    // marks a stressed vowel; unstressed phonemes have theirs at 50.
    for (size_t k = 0; k + 1 < t.size(); ++k) {
      if (t[k].position == 80) last_stressed = t[k].hertz;
    }
    EXPECT_GT(t.back().hertz, last_stressed) << question;
  }
}

TEST_F(VoiceDataTest, SpeakingRateIsNatural) {
  std::ifstream in(std::string(ZORAVE_SOURCE_DIR) + "/voicekit/samples/paragrafo.txt");
  std::stringstream text;
  text << in.rdbuf();
  int milliseconds = 0;
  // Unlike in targets(), pauses count here, since they take up speaking time.
  for (const std::string& line : lines(text.str())) {
    std::istringstream fields(line);
    std::string name;
    int duration = 0;
    if (!line.empty() && line[0] != ';' && fields >> name >> duration) milliseconds += duration;
  }
  std::istringstream count(text.str());
  int words = 0;
  for (std::string word; count >> word;) ++words;
  // Checked before the division below.
  ASSERT_GT(milliseconds, 0);
  // 35 words in 12000 ms, for example, make 35 * 60000 / 12000 = 175 words a minute. The accepted
  // range is 148.75 to 201.25.
  const double per_minute = words * 60000.0 / milliseconds;
  // espeak-ng's default rate is 175 words a minute.
  EXPECT_GT(per_minute, 175 * 0.85);
  EXPECT_LT(per_minute, 175 * 1.15);
}

TEST_F(VoiceDataTest, WordsOfTheSpellingReachTheirPhonemes) {
  struct Case {
    const char* word;
    Lines phonemes;
  } cases[] = {
      {"casa", {"k", ">a", "z", "a"}},
      {"carro", {"k", ">a", "rr", "w"}},
      {"ação", {"a", "s", ">@", "w"}},
      {"falam", {"f", ">a", "l", "@", "m2"}},
      {"chave", {"x", ">a", "v", "y"}},
      {"filho", {"f", ">i", "lh", "w"}},
      {"senhor", {"s", "e", "nh", ">o", "r2"}},
      {"queijo", {"k", ">e", "y", "j", "w"}},
      {"guerra", {"g", ">ee", "rr", "a"}},
      {"sol", {"s", ">oo", "w"}},
      {"táxi", {"t", ">a", "k", "s", "i"}},
      // t and d before i, and before the final e said as i, are affricates
      {"tchau", {"tS", ">a", "w"}},
      {"dia", {"dZ", ">i", "a"}},
      {"antes", {">@", "tS", "y", "s2"}},
      {"desde", {"d", ">e", "z", "dZ", "y"}},
      // c, g, gu and qu before ê; the vowel i after gu; es- keeps its e
      {"você", {"v", "o", "s", ">e"}},
      {"aquele", {"a", "k", ">e", "l", "y"}},
      {"frequência", {"f", "r", "e", "k", "w", ">en", "s", "i", "a"}},
      {"guia", {"g", ">i", "a"}},
      {"seguir", {"s", "e", "g", ">i", "r2"}},
      {"esta", {">ee", "s2", "t", "a"}},
      {"estar", {"e", "s2", "t", ">a", "r2"}},
      // s before a voiced consonant; open vowels and etc from the exceptions
      {"mesmo", {"m", ">e", "z", "m", "w"}},
      {"pode", {"p", ">oo", "dZ", "y"}},
      {"etc", {"e", "t", "s", ">ee", "t", "e", "r", "a"}},
  };
  for (const Case& c : cases) {
    Lines got;
    for (const std::string& line :
         pipeline_.phonemes(pipeline_.words(pipeline_.expand(platform::utf8_to_cp1252(c.word))))) {
      if (!line.empty() && line[0] != ';' && line[0] != '_') got.push_back(line);
    }
    EXPECT_EQ(got, c.phonemes) << c.word;
  }
}

}  // namespace
}  // namespace zorave::mbrolavoice
