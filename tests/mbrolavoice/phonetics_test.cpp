// SPDX-License-Identifier: GPL-3.0-or-later
// Letter-to-sound rules and stress, the prosody configuration, the phrase
// analysis and the phoneme timing.
#include <gtest/gtest.h>

#include <cmath>

#include "mbrolavoice/letter_rules.h"
#include "mbrolavoice/phoneme_timing.h"
#include "mbrolavoice/prosody.h"
#include "platform/host_files.h"
#include "tests/support/temp_dir.h"

namespace zorave::mbrolavoice {
namespace {

using Lines = std::vector<std::string>;

TEST(StressPosition, ThePortugueseRules) {
  struct Case {
    const char* word;
    int position;
  } cases[] = {{"casa", 2},
               {"casas", 2},
               {"caf\xE9", 4},
               {"jardim", 5},
               {"homem", 2},
               {"parque", 2},
               {"que", 3},
               {"rua", 2},
               {"pai", 2},
               {"aqui", 4},
               {"falar", 4},
               {"beijo", 2},
               {"\xE1gua", 1},
               {"CASA", 2},
               {"PR", 0},
               // a final -ns stresses like the -m it is the plural of
               {"homens", 2},
               {"imagens", 3},
               {"jardins", 5},
               {"bombons", 5},
               {"atuns", 3},
               // the i of a diphthong before the final vowel is a glide
               {"praia", 3},
               {"ideia", 3},
               {"meio", 2},
               {"apoio", 3},
               {"dia", 2}};
  for (const Case& c : cases) EXPECT_EQ(stress_position(c.word), c.position) << c.word;
}

TEST(RuleLines, PartsAreCutAndDelimitersMayBeMissing) {
  // A line reads left(fragment)right=output, with a comment after "|".
  const LetterRule r = parse_rule("#(S)#=z|a comment");
  EXPECT_EQ(r.left, "#");
  EXPECT_EQ(r.fragment, "S");
  EXPECT_EQ(r.right, "#");
  EXPECT_EQ(r.output, "z");
  // Parts that are too long are cut, not refused: contexts and fragment to 5 characters, the
  // output to 20.
  const LetterRule long_rule = parse_rule("abcdefg(HIJKLMN)opqrstu=" + std::string(100, 'x'));
  EXPECT_EQ(long_rule.left, "abcde");
  EXPECT_EQ(long_rule.fragment, "HIJKL");
  EXPECT_EQ(long_rule.right, "opqrs");
  EXPECT_EQ(long_rule.output, std::string(20, 'x'));
  // Without ")" the fragment runs to the end of the line and the other parts stay empty.
  const LetterRule open = parse_rule("(A");
  EXPECT_EQ(open.fragment, "A");
  EXPECT_EQ(open.right, "");
  EXPECT_EQ(open.output, "");
  EXPECT_EQ(parse_rule("no parentheses=x").fragment, "");
}

class RulesTest : public ::testing::Test {
 protected:
  // The assertion leaves only this helper: after a failed load the calling test is marked as
  // failed but goes on.
  void rules(const std::string& text) {
    ASSERT_TRUE(rules_.load(files_, dir_.write("r.nrl", text)));
  }
  Lines apply(const std::string& word, int stress) {
    Lines out;
    rules_.apply_rules(word, stress, out);
    return out;
  }
  testing::TempDir dir_;
  platform::HostFiles files_;
  LetterRules rules_;
  // No test here loads it, so the words are converted by the letter rules.
  ExceptionTable exceptions_;
};

TEST_F(RulesTest, ContextsAndTheStressMark) {
  // "#" stands for a vowel, "%" for the word's edge, and "&" in an output parts two phonemes.
  // Narrow rules stand ahead of the general one for their letter, as #(S)# before (S).
  rules(
      "; comment\n"
      "(C)=k\n(A)=a\n#(S)#=z\n(S)=s\n(RR)=rr\n%(R)=rr\n(R)%=r2\n(R)=r\n(O)%=w\n(O)=o\n"
      "(N)=\n(E)=e\n(H)=\n(a)=never\n(X)=k&s\n(Z)=z&\n(T)+=t&x\n(T)=t\n]L(U)=w\n(U)=u\n(L)=l\n");
  // In CASA the S between vowels becomes z, ">" marks the vowel at stress position 2, and an empty
  // entry closes the word. In CARRO one rule takes both Rs, and the O at the word's edge becomes
  // w.
  EXPECT_EQ(apply("CASA", 2), (Lines{"k", ">a", "z", "a", ""}));
  EXPECT_EQ(apply("CARRO", 2), (Lines{"k", ">a", "rr", "w", ""}));
  EXPECT_EQ(apply("RAR", 0), (Lines{"rr", "a", "r2", ""}));
  EXPECT_EQ(apply("XA", 0), (Lines{"k", "s", "a", ""}));
  EXPECT_EQ(apply("ZA", 0), (Lines{"z", "", "a", ""}));
  EXPECT_EQ(apply("TE", 0), (Lines{"t", "x", "e", ""}));
  // The stress moves past a rule that writes nothing.
  EXPECT_EQ(apply("ENE", 2), (Lines{"e", ">e", ""}));
  EXPECT_EQ(apply("HA", 1), (Lines{">a", ""}));
  // "]" reads on leftwards: U after L after a back vowel.
  EXPECT_EQ(apply("ALU", 0), (Lines{"a", "l", "w", ""}));
  EXPECT_EQ(apply("ELU", 0), (Lines{"e", "l", "u", ""}));
  // No rule for Q: silent; lower-case fragments never match.
  EXPECT_EQ(apply("QA", 0), (Lines{"a", ""}));
}

TEST_F(RulesTest, ConvertWordsMarksPausesShortWordsAndLinks) {
  rules("(M)=m\n(A)=a\n(R)%=r2\n(R)=r\n(Z)=z\n(U)=u\n(L)=l\n(S)%=s2\n(S)=s\n(O)=o\n(P)=p\n");
  // A word's final r2 or s2 becomes r or z when the next word starts with a vowel: "mar" before
  // "azul", "os" before "ar". Before the "?" the r2 of "ar" stays. "por", "os" and "ar" carry no
  // stress mark, while "mar" and "sol" keep theirs. The comma gives "_," with no empty entry after
  // it, and a last "__" closes the list.
  const PhonemeList out = rules_.convert_words({"555|", "555|mar", "555|azul", "555|,", "555|sol",
                                                "555|por", "555|os", "555|ar", "555|?", "555|"},
                                               exceptions_);
  EXPECT_EQ(out,
            (Lines{";555|", "__", "",   ";555|mar", "m", ">a",     "r",  "",         ";555|azul",
                   "a",     "z",  ">u", "l",        "",  ";555|,", "_,", ";555|sol", "s",
                   ">o",    "l",  "",   ";555|por", "p", "o",      "r",  "",         ";555|os",
                   "o",     "z",  "",   ";555|ar",  "a", "r2",     "",   ";555|?",   "_?",
                   ";555|", "__", "",   "__"}));
}

TEST_F(RulesTest, LinkingLeavesAStressedR2) {
  rules("(M)=m\n(A)=a\n(R)%=r2\n(E)=e\n");
  const PhonemeList out = rules_.convert_words({"555|mar", "555|e"}, exceptions_);
  EXPECT_EQ(out, (Lines{";555|mar", "m", ">a", "r", "", ";555|e", "e", "", "__"}));
  rules("(M)=m\n(A)=a\n(R)%=r2\n(E)=e\n(O)=\n");
  // "MOR": the stress falls on O, whose rule writes nothing, so R carries it.
  const PhonemeList marked = rules_.convert_words({"555|mor", "555|e", "555|e"}, exceptions_);
  // Entry 2 follows the comment entry and the m. With its mark the phoneme is ">r2", and it is not
  // linked although a vowel follows.
  EXPECT_EQ(marked[2], ">r2");
}

class ProsodyTest : public ::testing::Test {
 protected:
  // Returns the result instead of asserting it, since some tests expect a refusal. Clearing first
  // leaves in `shown_` the messages of this load alone.
  bool load(const std::string& text) {
    shown_.clear();
    return prosody_.load(files_, dir_.write("p.pro", text),
                         [this](const std::string& t) { shown_.push_back(t); });
  }
  testing::TempDir dir_;
  platform::HostFiles files_;
  Prosody prosody_;
  Lines shown_;
};

const std::string kDurations = "[DURA\xC7\xC3O]\n";
const std::string kKeys = "[CHAVES]\n";
// The literal is cut after \xD3 because a hex escape takes every hex digit that follows, and the D
// would be read as part of it. The messages below are cut before "dia" for the same reason.
const std::string kRules =
    "[PROS\xD3"
    "DIA]\n";

TEST_F(ProsodyTest, SectionsInAnyOrder) {
  // A value that is no number, as in x=oops, is reported but does not fail the load.
  ASSERT_TRUE(load(kRules +
                   "hertz=200\nTABHERTZ=0,1,2,3,4,5,6,7,8,9,\n|?"
                   "?|=?38\n" +
                   kKeys + " de = pr\n\xE9=vb\n" + kDurations +
                   "abc=70\n_,=250\n;a=1\n*b=2\nx=oops\n"));
  // Names are kept to two characters: abc=70 is found as "ab", while "abc" itself gets the 100 ms
  // of an unlisted phoneme.
  EXPECT_EQ(prosody_.phoneme_duration("ab"), 70);
  EXPECT_EQ(prosody_.phoneme_duration("abc"), 100);
  EXPECT_EQ(prosody_.phoneme_duration("_,"), 250);
  EXPECT_EQ(prosody_.phoneme_duration("x"), 100);
  EXPECT_EQ(shown_, (Lines{"Configura\xE7\xE3o da pros\xF3"
                           "dia: fonema errado: x=oops"}));
  // Keys and their values are trimmed and put in upper case, accented letters included: \xE9 is
  // found as \xC9.
  EXPECT_EQ(prosody_.find_key("De"), "PR");
  EXPECT_EQ(prosody_.find_key("\xC9"), "VB");
  EXPECT_EQ(prosody_.base_pitch(), 200);
  // The digit picks its place in TABHERTZ, counted from 0; anything but a digit gives 0.
  EXPECT_EQ(prosody_.level('7'), 7);
  EXPECT_EQ(prosody_.level('x'), 0);
}

TEST_F(ProsodyTest, FailuresAndTheirMessages) {
  const std::string p =
      "Configura\xE7\xE3o da pros\xF3"
      "dia: ";
  // Each fault must refuse the whole load with exactly one message. A missing section is named
  // without the prefix `p`; a bad line is quoted, in upper case when it comes from the rules
  // section. The longest numbers do not fit in 32 or 64 bits and must still be reported as out of
  // range, not wrap around into it.
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {kKeys + kRules, "Dura\xE7\xE3o dos difones errada ou ausente"},
      {kDurations + kRules,
       "Pros\xF3"
       "dia: palavras chaves ausentes"},
      {kDurations + kKeys,
       "Pros\xF3"
       "dia: especifica\xE7\xF5"
       "es ausentes"},
      {kDurations + "a 80\n" + kKeys + kRules, p + "fonema errado: a 80"},
      {kDurations + kKeys + "DE PR\n" + kRules, p + "chave errada: DE PR"},
      {kDurations + kKeys + kRules + "|XX|\n", p + "chave errada: |XX|"},
      {kDurations + kKeys + kRules + "TABHERTZ=1,2,3\n", p + "chave errada: TABHERTZ=1,2,3"},
      {kDurations + kKeys + kRules + "HERTZ=alto\n", p + "chave errada: HERTZ=ALTO"},
      // Numbers beyond what the synthesizer library takes make no sense.
      {kDurations + "a=20000000\n" + kKeys + kRules,
       p + "dura\xE7\xE3o fora de 0 a 60000 ms: a=20000000"},
      {kDurations + "_,=-1\n" + kKeys + kRules, p + "dura\xE7\xE3o fora de 0 a 60000 ms: _,=-1"},
      {kDurations + "a=99999999999999999999\n" + kKeys + kRules,
       p + "dura\xE7\xE3o fora de 0 a 60000 ms: a=99999999999999999999"},
      {kDurations + kKeys + kRules + "HERTZ=5\n", p + "tom fora de 20 a 2000 Hz: HERTZ=5"},
      {kDurations + kKeys + kRules + "HERTZ=3000000000\n",
       p + "tom fora de 20 a 2000 Hz: HERTZ=3000000000"},
      {kDurations + kKeys + kRules + "TABHERTZ=0,0,0,0,-90,0,0,0,0,0\n",
       p + "n\xEDvel fora de 0 a 1000 %: TABHERTZ=0,0,0,0,-90,0,0,0,0,0"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(load(c.text)) << c.message;
    EXPECT_EQ(shown_, Lines{c.message});
  }
  shown_.clear();
  // Called directly, because load() would create the file first.
  EXPECT_FALSE(prosody_.load(files_, dir_ / "none.pro",
                             [this](const std::string& t) { shown_.push_back(t); }));
  EXPECT_EQ(shown_, Lines{"Configura\xE7\xE3o da pros\xF3"
                          "dia n\xE3o foi achada"});
}

TEST_F(ProsodyTest, LargeTablesLoadUpToTheirCapacity) {
  std::string keys, rules;
  // 5000 keys, W0 to W4999, and 1000 patterns must all be accepted; the lookup shows that the keys
  // can be found afterwards.
  for (int k = 0; k < 5000; ++k) keys.append("W").append(std::to_string(k)).append("=K\n");
  for (int k = 0; k < 1000; ++k) rules.append("|Q").append(std::to_string(k)).append("|=555\n");
  EXPECT_TRUE(load(kDurations + kKeys + keys + kRules + rules));
  EXPECT_EQ(prosody_.find_key("W999"), "K");
}

TEST_F(ProsodyTest, PhraseAnalysisOfAQuestion) {
  ASSERT_TRUE(load(kDurations + kKeys + kRules));
  // With no patterns every entry keeps the level 555. An empty entry opens the phrase, and another
  // follows the question mark but not the comma.
  EXPECT_EQ(prosody_.phrase_analysis("Ol\xE1, tudo bem?"),
            (Lines{"555|", "555|Ol\xE1", "555|,", "555|tudo", "555|bem", "555|?", "555|"}));
  EXPECT_EQ(prosody_.phrase_analysis(""), Lines{"555|"});
}

TEST_F(ProsodyTest, PatternsFollowKeysAndCarryTheLevel) {
  ASSERT_TRUE(load(kDurations + kKeys + "DE=PR\n" + kRules +
                   "|--|=555\n||?"
                   "?=?79\nXX|?"
                   "?|=?38\n|PR|=?44\n|XX|=461\n"));
  // "XX" stands for a plain word, and a "?" in a level takes the last digit of the entry before.
  // "casa" gets 461; "de", by its key PR, turns ?44 into 144; "pedra" before the question mark
  // turns ?79 into 479; the mark itself turns ?38 into 938.
  EXPECT_EQ(prosody_.phrase_analysis("casa de pedra?"),
            (Lines{"555|", "461|casa", "144|de", "479|pedra", "938|?", "555|"}));
  // The two full stops count as one, and no empty entry follows a phrase that ends without a mark.
  EXPECT_EQ(prosody_.phrase_analysis("a-b.. c"),
            (Lines{"555|", "461|a", "555|-", "461|b", "555|.", "555|", "461|c"}));
}

TEST(DiphoneLines, NamesAndSeparators) {
  // Blanks, tabs or a hyphen may part the two names, and what follows them is ignored.
  EXPECT_EQ(diphone_of_line("  a  i  120"), "a-i");
  EXPECT_EQ(diphone_of_line("r2-_ 7"), "r2-_");
  EXPECT_EQ(diphone_of_line("@\tm2"), "@-m2");
  EXPECT_EQ(diphone_of_line("; a b"), "");
  EXPECT_EQ(diphone_of_line("!x y"), "");
  EXPECT_EQ(diphone_of_line(""), "");
}

class TimingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Level digits 3, 5 and 7 stand for 90, 100 and 110 % of the base pitch, and other digits for
    // 0. Phonemes not listed, such as k and z, last 100 ms.
    ASSERT_TRUE(prosody_.load(files_,
                              dir_.write("p.pro", kDurations + "a=80\n__=250\n" + kKeys + kRules +
                                                      "TABHERTZ=0,0,0,90,0,100,0,110,0,0\n"),
                              [](const std::string&) {}));
    std::string pairs;
    // Every pair is listed, so no test adds bridging phonemes unless it loads a list of its own.
    for (const char* a : {"_", "k", "a", "z", "s", "t", "y"})
      for (const char* b : {"_", "k", "a", "z", "s", "t", "y"})
        pairs += std::string(a) + "-" + b + "\n";
    diphones("all.dfn", pairs);
  }
  void diphones(const std::string& name, const std::string& text) {
    ASSERT_TRUE(diphones_.load(files_, dir_.write(name, text)));
  }
  testing::TempDir dir_;
  platform::HostFiles files_;
  Prosody prosody_;
  DiphoneList diphones_;
  // Declared last because it is built from the two members above. It sees what is loaded into them
  // later, as the tests that load again rely on.
  PhonemeTiming timing_{prosody_, diphones_};
};

TEST_F(TimingTest, TheWordCasa) {
  // The digits 573 give the pitch of the first phoneme, the stressed one and the last. At 0.8, k
  // lasts 80 ms; the stressed a lasts 80 * 1.45 * 0.8 = 92.8, cut to 92, with its target at 80 %
  // and 230 * 1.1 = 253 Hz; the last a lasts 64 ms at 230 * 0.9 = 207 Hz.
  EXPECT_EQ(timing_.phoneme_timing({";573|casa", "k", ">a", "\xA8z", "a", ""}, 0.8, 1.0),
            (Lines{";casa", "k 80 50 230", "a 92 80 253", "z 80", "a 64 50 207", ""}));
}

TEST_F(TimingTest, PausesFactorsAndLongWords) {
  // A phoneme may bring its own length, as "_ 30" does; a bare "_" has the usual 100 ms.
  EXPECT_EQ(timing_.phoneme_timing({";555|", "__", "", ";555|x", "_ 30", "_", "k", ""}, 1.0, 1.0),
            (Lines{";", "_ 250 50 230", "", ";x", "_ 30 50 230", "_ 100", "k 100", ""}));
  EXPECT_EQ(timing_.phoneme_timing({";555|x", "k", ""}, 0.1333, 2.0),
            (Lines{";x", "k 13 50 460", ""}));
  // Before the stress: 90 % from 9 letters on, 80 % above 13; not after it.
  EXPECT_EQ(timing_.phoneme_timing({";555|abcdefghi", "k", ">a", "k", ""}, 1.0, 1.0)[1],
            "k 90 50 230");
  // Only the first k is shortened. The stressed a takes 80 * 1.45 = 116 ms, and the k after it is
  // lengthened too, to 145.
  EXPECT_EQ(timing_.phoneme_timing({";555|abcdefghijklm", "k", ">a", "k", ""}, 1.0, 1.0),
            (Lines{";abcdefghijklm", "k 80 50 230", "a 116 80 230", "k 145 50 230", ""}));
  EXPECT_EQ(timing_.phoneme_timing({";555|abcdefgh", "k", ""}, 1.0, 1.0)[1], "k 100 50 230");
  // The stressed length lasts to the next diaeresis mark.
  EXPECT_EQ(timing_.phoneme_timing({";555|x", ">k", "k", "\xA8k", ""}, 1.0, 1.0),
            (Lines{";x", "k 145 80 230", "k 145", "k 100 50 230", ""}));
}

TEST_F(TimingTest, LevelsOfZeroGiveNoTargets) {
  // Digit 1 stands for 0 % in the table of SetUp: the lines then carry a length and no pitch at
  // all, rather than a target of 0 Hz.
  EXPECT_EQ(timing_.phoneme_timing({";111|casa", "k", ">a", "a", ""}, 1.0, 1.0),
            (Lines{";casa", "k 100", "a 116", "a 116", ""}));
}

// Factors beyond what a listener can follow count as the nearest bound: six
// times the normal speed (that of engine speed 10) to three times slower,
// an octave down to an octave up.
TEST_F(TimingTest, FactorsAreHeldToWhatCanBeFollowed) {
  // The shortest factor is 0.8 / 6, which makes 13 ms of 100; the longest is 2.4. Pitch is held
  // between 0.5 and 2, 115 to 460 Hz. NaN compares false with every bound, yet must end at the
  // lower one.
  struct Case {
    double duration, pitch;
    std::string line;
  } cases[] = {
      {0.0, 1.0, "k 13 50 230"},       {-0.5, 1.0, "k 13 50 230"},  {0.8, 1.0, "k 80 50 230"},
      {2.4, 1.0, "k 240 50 230"},      {7.5, 1.0, "k 240 50 230"},  {1.0, 0.0, "k 100 50 115"},
      {1.0, 1.0 / 11, "k 100 50 115"}, {1.0, -2.0, "k 100 50 115"}, {1.0, 3.0, "k 100 50 460"},
      {NAN, NAN, "k 13 50 115"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(timing_.phoneme_timing({";555|x", "k", ""}, c.duration, c.pitch)[1], c.line)
        << c.duration << " " << c.pitch;
  }
}

// Whatever the numbers of a rule output or of the prosody file, every line
// stays within what the synthesizer library takes: 0 to 60000 ms, 20 to
// 2000 Hz.
TEST_F(TimingTest, LinesStayWithinWhatTheLibraryTakes) {
  // The limit applies to the final length, after the stress and the speed have had their effect,
  // and a negative length becomes 0.
  EXPECT_EQ(timing_.phoneme_timing(
                {";555|x", "_ 1623262740", ">_ 99999999999", "", ";555|y", "_ -30", ""}, 0.8, 1.0),
            (Lines{";x", "_ 60000 50 230", "_ 60000 80 230", "", ";y", "_ 0 50 230", ""}));
  ASSERT_TRUE(prosody_.load(files_,
                            dir_.write("extremos.pro", kDurations + "a=60000\n" + kKeys + kRules +
                                                           "HERTZ=2000\nTABHERTZ=1,0,0,0,0,"
                                                           "1000,0,0,0,0\n"),
                            [](const std::string& m) { ADD_FAILURE() << m; }));
  // Digit 0 gives 1 % of 2000 Hz, halved to 10 and raised to 20. Digit 5 gives 1000 %, halved to
  // 10000 Hz and lowered to 2000.
  EXPECT_EQ(timing_.phoneme_timing({";055|x", "k", ">a", "a", ""}, 2.4, 0.5),
            (Lines{";x", "k 240 50 20", "a 60000 80 2000", "a 60000 50 2000", ""}));
}

TEST_F(TimingTest, MissingDiphonesAreBridged) {
  // This list replaces the one from SetUp; otherwise k-a would still be found and need no bridge.
  diphones("few.dfn", "_-k\nk-y\nr2-_\ny-a\n");
  // k-a is missing, but k-y and y-a exist, so a y of 50 ms goes between them. Where y does not
  // help, 50 ms of silence does, even though a-_ is not listed either. The check crosses the
  // word's end: the silence between s and the last a comes after the empty entry.
  EXPECT_EQ(timing_.phoneme_timing({";444|x", "k", "a", "r2", "s", "", "a", ""}, 1.0, 1.0),
            (Lines{";x", "k 100", "y 50", "a 80", "_ 50", "r2 100", "_ 50", "s 100", "", "_ 50",
                   "a 80", ""}));
}

}  // namespace
}  // namespace zorave::mbrolavoice
