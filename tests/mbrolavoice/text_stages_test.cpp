// SPDX-License-Identifier: GPL-3.0-or-later
// The dictionaries and the number and symbol expansion.
#include <gtest/gtest.h>

#include "mbrolavoice/dictionaries.h"
#include "mbrolavoice/expansion.h"
#include "platform/host_files.h"
#include "talk/number_words.h"
#include "tests/support/temp_dir.h"

namespace zorave::mbrolavoice {
namespace {

class DictionaryTest : public ::testing::Test {
 protected:
  // Writes a dictionary file into the test's own directory and returns its path, so that a test
  // can hand the result straight to load().
  std::string write(const std::string& name, const std::string& text) {
    return dir_.write(name, text);
  }
  testing::TempDir dir_;
  platform::HostFiles files_;
};

// A word with no entry of its own is tried again without its final S or M, and the letter is put
// back on the answer: CASAS is found as CASA, gives KAZA and ends as KAZAS. Keys and texts are
// folded to upper case, so carro=kahu answers CARROS with KAHUS. A word that matches nothing comes
// back as it went in, as MS and SSM do.
TEST_F(DictionaryTest, ExceptionsAreSortedAndTriedWithoutFinalSAndM) {
  ExceptionTable table;
  ASSERT_TRUE(
      table.load(files_, write("e.exc", "carro=kahu\nCASA=KAZA\n\nCOME=KOMI\nsem igual\n")));
  struct Case {
    const char* word;
    const char* found;
  } cases[] = {{"CASAS", "KAZAS"}, {"CARROS", "KAHUS"}, {"COMEM", "KOMIM"},        {"MS", "MS"},
               {"SSM", "SSM"},     {"CASA", "KAZA"},    {"SEM IGUAL", "SEM IGUAL"}};
  for (const Case& c : cases) EXPECT_EQ(table.find(c.word), c.found) << c.word;
}

TEST_F(DictionaryTest, ExceptionLinesKeepTheirBlanksAndLoseTheirComments) {
  ExceptionTable table;
  ASSERT_TRUE(table.load(files_, write("e.exc", "t\xE1xi=t\xE1ksi|plural\nBOLA = BOLA2\n")));
  EXPECT_EQ(table.find("T\xC1XI"), "T\xC1KSI");
  // Blanks around the equals sign belong to the key and to the text. The line BOLA = BOLA2
  // therefore answers to BOLA with a trailing blank, while plain BOLA has no entry and is returned
  // unchanged.
  EXPECT_EQ(table.find("BOLA "), " BOLA2");
  EXPECT_EQ(table.find("BOLA"), "BOLA");
  EXPECT_FALSE(table.load(files_, dir_ / "none.exc"));
  // An empty file loads as a dictionary with no entries; a file that does not exist is a failure.
  EXPECT_TRUE(table.load(files_, write("empty.exc", "")));
  EXPECT_EQ(table.size(), 0u);
}

TEST_F(DictionaryTest, ExceptionTableStopsAtItsCapacity) {
  std::string text;
  // The keys W0 to W15009 are all distinct, so none is lost as a duplicate and the table fills up.
  // Lines past the capacity are dropped and load() still succeeds.
  for (int k = 0; k < 15010; ++k) text.append("W").append(std::to_string(k)).append("=X\n");
  ExceptionTable table;
  ASSERT_TRUE(table.load(files_, write("big.exc", text)));
  EXPECT_EQ(table.size(), ExceptionTable::kCapacity);
}

TEST_F(DictionaryTest, AbbreviationsAreTrimmedAndMatchedInAnyCase) {
  AbbreviationTable table;
  ASSERT_TRUE(
      table.load(files_, write("a.abr", "  ; a remark\n Sra = senhora \nsem sinal\nDr=Doutor\n")));
  // Three of the four lines count as entries. A lookup that has nothing to give returns an empty
  // text, unlike the exception table, which returns the word itself.
  EXPECT_EQ(table.size(), 3u);
  EXPECT_EQ(table.find("sra"), "senhora");
  EXPECT_EQ(table.find("DR"), "Doutor");
  EXPECT_EQ(table.find(""), "");
  EXPECT_EQ(table.find("sem sinal"), "");
  EXPECT_FALSE(table.load(files_, dir_ / "none.abr"));
}

TEST(NumberWords, CardinalsAndOrdinals) {
  EXPECT_EQ(cardinal_words(0), "zero");
  EXPECT_EQ(cardinal_words(21), "vinte e um");
  EXPECT_EQ(cardinal_words(101), "cento e um");
  EXPECT_EQ(cardinal_words(100), "cem");
  EXPECT_EQ(cardinal_words(110), "cento e dez");
  EXPECT_EQ(cardinal_words(200), "duzentos");
  // A scale word such as mil or milhão keeps its trailing blank when no lower group follows it.
  EXPECT_EQ(cardinal_words(1000), "mil ");
  EXPECT_EQ(cardinal_words(1200), "mil e duzentos");
  EXPECT_EQ(cardinal_words(1234), "mil e duzentos e trinta e quatro");
  // The literal is cut after the escape because a hex escape takes in every hex digit that
  // follows: the e of "es" would otherwise become part of the character code.
  EXPECT_EQ(cardinal_words(2000000),
            "dois milh\xF5"
            "es ");
  EXPECT_EQ(cardinal_words(1000000), "um milh\xE3o ");
  EXPECT_EQ(cardinal_words(999999999999999), std::string("novecentos e noventa e nove trilh\xF5") +
                                                 "es novecentos e noventa e nove bilh\xF5" +
                                                 "es novecentos e noventa e nove milh\xF5" +
                                                 "es novecentos e noventa e nove mil e " +
                                                 "novecentos e noventa e nove");
  EXPECT_EQ(ordinal_words(1, Gender::kMasculine), "primeiro");
  EXPECT_EQ(ordinal_words(12, Gender::kMasculine),
            "d\xE9"
            "cimo segundo");
  EXPECT_EQ(ordinal_words(21, Gender::kFeminine), "vig\xE9sima primeira");
  EXPECT_EQ(ordinal_words(1001, Gender::kMasculine), "mil\xE9simo primeiro");
}

// The second voice and the recordings' number reader read every number with
// the same words; only the spelling of três and cinqüenta differs. Beyond
// fifteen digits the recordings have no words and the second voice reads
// the leading fifteen digits.
TEST(NumberWords, TheSecondVoiceReadsNumbersAsTheRecordingsDo) {
  // Turns the recordings' spelling into the second voice's, on its own copy of the words: 353 goes
  // from "trezentos e cinquenta e tres" to "trezentos e cinqüenta e três".
  const auto spoken = [](std::string words) {
    for (const auto& [plain, accented] : {std::pair<std::string, std::string>{"tres", "tr\xEAs"},
                                          {"cinquenta",
                                           "cinq\xFC"
                                           "enta"}}) {
      // The search resumes behind the text just put in, so a replacement is not scanned again.
      for (size_t at = words.find(plain); at != std::string::npos;
           at = words.find(plain, at + accented.size())) {
        words.replace(at, plain.size(), accented);
      }
    }
    return words;
  };
  struct Case {
    long long number;
    const char* words;  // the recordings' reader's
  } cases[] = {
      {0, "zero"},
      {1, "um"},
      {3, "tres"},
      {100, "cem"},
      {353, "trezentos e cinquenta e tres"},
      {1000, "mil "},
      {1001, "mil e um"},
      {1001000, "um milh\xE3o e um mil "},
      {2000000,
       "dois milh\xF5"
       "es "},
      {2001000,
       "dois milh\xF5"
       "es e um mil "},
      {1000000000, "um bilh\xE3o "},
      {1000001000, "um bilh\xE3o e um mil "},
      {1001001001001, "um trilh\xE3o um bilh\xE3o um milh\xE3o um mil e um"},
      {999999999999999,
       "novecentos e noventa e nove trilh\xF5"
       "es novecentos e noventa e nove bilh\xF5"
       "es novecentos e noventa e nove milh\xF5"
       "es novecentos e noventa e nove mil e "
       "novecentos e noventa e nove"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(talk::number_to_words(static_cast<uint64_t>(c.number)), c.words) << c.number;
    EXPECT_EQ(cardinal_words(c.number), spoken(c.words)) << c.number;
  }
  // The number 10^15 has sixteen digits. The recordings' reader answers with an empty text, and
  // the second voice drops the last digit and reads 100000000000000, "cem trilhões".
  EXPECT_EQ(talk::number_to_words(1000000000000000), "");
  EXPECT_EQ(cardinal_words(1000000000000000),
            "cem trilh\xF5"
            "es ");
  // Nineteen digits are cut to the leading fifteen in the same way, and a negative number is read
  // as zero.
  EXPECT_EQ(cardinal_words(1234567890123456789), cardinal_words(123456789012345));
  EXPECT_EQ(cardinal_words(-5), "zero");
}

TEST(CharacterNames, RangesAndTheirGaps) {
  EXPECT_EQ(character_name('?'), "interroga\xE7\xE3o");
  EXPECT_EQ(character_name(0xE1), "A agudo");
  EXPECT_EQ(character_name(0xE7), "C\xEA cedilha");
  EXPECT_EQ(character_name(247), "vezes");
  // Codes without a name give an empty text. They are kept as int so that a failure prints the
  // number and not the character.
  for (int code : {0, 31, 127, 160, 221, 223, 253, 255}) {
    EXPECT_EQ(character_name(static_cast<unsigned char>(code)), "") << code;
  }
}

// A point followed by exactly three digits groups thousands, so 1.000 is "mil", but 1.0000 is read
// as one, point and four zeros. Leading zeros make a number be read digit by digit, as in 007 and
// 0800. A minus before a number is "menos", a hyphen between digits is "traço", and one with
// blanks around it becomes a comma.
TEST(ExpandText, TheTableOfExamplesBlankForBlank) {
  AbbreviationTable abbreviations;
  testing::TempDir dir;
  platform::HostFiles files;
  ASSERT_TRUE(abbreviations.load(files, dir.write("a.abr", "SR=senhor\n")));
  const TextExpansion expansion(abbreviations);
  struct Case {
    // The fields are std::string and not const char* because the sixteen-digit case builds its
    // expected text from cardinal_words(): the first fifteen digits form one number and the last
    // is read alone.
    std::string input;
    std::string output;
  } cases[] = {
      {"-5", "menos cinco "},
      {"5 - 3", "cinco  , tr\xEAs "},
      {"5-3", " cinco tra\xE7o tr\xEAs "},
      {"3,14", "tr\xEAs v\xEDrgula quatorze "},
      {"0,05", "zero v\xEDrgula zero cinco "},
      {"1.000 reais", "mil   reais"},
      {"1.0000", "um ponto zero zero zero zero "},
      {"007", "zero zero sete "},
      {"1\xBA, 1\xAA, 1o., 2as.", "primeiro , primeira , primeiro , segundas "},
      {"3000\xBA", "tr\xEAs mil  "},
      {"a.b", "a ponto b\xEA"},
      {"Sr. Jo\xE3o", "senhor Jo\xE3o"},
      {"Sr.", "Sr."},
      {"TV", "t\xEAv\xEA"},
      {"BRT", "b\xEA\xE9rret\xEA"},
      {"a\te\ni\r", "aei"},
      {"#", "sustenido"},
      {"?", "interroga\xE7\xE3o"},
      {"7", "s\xE9te"},
      {"1234567890123456", cardinal_words(123456789012345) + " seis "},
      {"a\x7F"
       "e",
       "a  e"},
      {"2\xF7"
       "3",
       "dois  vezes tr\xEAs "},
      {"fim.", "fim."},
      {"e...", "e... "},
      {"0800-123", " zero oito zero zero tra\xE7o um dois tr\xEAs "},
  };
  // The comparison is exact down to the blanks, since the doubled and trailing ones are part of
  // the expected result.
  for (const Case& c : cases) EXPECT_EQ(expansion.expand_text(c.input), c.output) << c.input;
}

TEST(ExpandText, LongAndBinaryTextsStayWithinBounds) {
  AbbreviationTable abbreviations;
  const TextExpansion expansion(abbreviations);
  std::string binary;
  // As 7919 is odd, k * 7919 % 256 runs through all 256 byte values in every 256 steps, zero bytes
  // included. The largest product, about 792 million, still fits an int.
  for (int k = 0; k < 100000; ++k) binary += static_cast<char>(k * 7919 % 256);
  EXPECT_FALSE(expansion.expand_text(binary).empty());
  const std::string digits = expansion.expand_text(std::string(10000, '9'));
  EXPECT_NE(digits.find("novecentos"), std::string::npos);
  // A single question mark is spelled out as "interrogação", but a long run of them passes through
  // unchanged.
  EXPECT_EQ(expansion.expand_text(std::string(5000, '?')), std::string(5000, '?'));
}

}  // namespace
}  // namespace zorave::mbrolavoice
