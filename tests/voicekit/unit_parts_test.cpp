// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of the unit database builder: the checks of the language
// sources, the reading of unit names as espeak-ng phonemes, the database
// files as the synthesizer reads them, and the pitch-period helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "platform/posix/posix_files.h"
#include "synth/unit_database.h"
#include "tests/support/temp_dir.h"
#include "voicekit/units/source_check.h"
#include "voicekit/units/unit_database_writer.h"
#include "voicekit/units/unit_renderer.h"
#include "voicekit/units/unit_spelling.h"

namespace zorave::voicekit {
namespace {

struct SourceCase {
  std::string line;
  std::string reason;  // empty: the line is accepted
};

// Test names show the reason (or "accepted"), never the raw line.
void PrintTo(const SourceCase& c, std::ostream* out) {
  *out << (c.reason.empty() ? "accepted" : c.reason.substr(0, 40));
}

class RulesSourceCheck : public ::testing::TestWithParam<SourceCase> {};

TEST_P(RulesSourceCheck, NamesFileLineAndReason) {
  testing::TempDir dir;
  const std::string path = dir.write("regras.rgr", "| comment\n(A)=a\n" + GetParam().line + "\n");
  const std::string problem = check_rules_source(path);
  if (GetParam().reason.empty()) {
    EXPECT_EQ(problem, "");
  } else {
    EXPECT_EQ(problem, path + ":3: " + GetParam().reason);
  }
}

// The length limits are tried one character past their end: 6 characters of context or letters
// where 5 fit, 12 of output where 11 fit. An empty output, as in "(H)=", and an empty line are
// accepted. Text after "|" does not count towards the output, or "between vowels" would make the
// first case too long.
INSTANTIATE_TEST_SUITE_P(
    Lines, RulesSourceCheck,
    ::testing::Values(
        SourceCase{"#(S)#= z|between vowels", ""}, SourceCase{"(A~O)=A~w", ""},
        SourceCase{"(H)=", ""}, SourceCase{"(,)=_,", ""}, SourceCase{"", ""},
        SourceCase{"S)#=z", "a rule needs its letters in parentheses"},
        SourceCase{"(S#=z", "the parentheses are not closed"},
        SourceCase{"(S)#z", "the rule has no \"=\" before its output"},
        SourceCase{"#()#=z", "the letters in parentheses are empty"},
        SourceCase{"(s)=z", "the letters in parentheses must be upper case"},
        SourceCase{"ABCDEF(S)=z", "the left context holds more than 5 characters"},
        SourceCase{"(SSSSSS)=z", "the letters in parentheses are more than 5"},
        SourceCase{"(S)ABCDEF=z", "the right context holds more than 5 characters"},
        SourceCase{"(S)=abcdefghijkl", "the output holds more than 11 characters"},
        SourceCase{"(S)=zQ", "the output holds \"Q\", which is no phoneme letter"},
        SourceCase{"(S)=z_", "\"_\" ends the output without naming a character"},
        SourceCase{"(S)=z\r",
                   "the line ends in a carriage return (write the file with LF line ends)"},
        SourceCase{"(\xc7)=s", "a byte outside ASCII (write accents in the accent notation)"}));

class ExceptionsSourceCheck : public ::testing::TestWithParam<SourceCase> {};

TEST_P(ExceptionsSourceCheck, NamesFileLineAndReason) {
  testing::TempDir dir;
  const std::string path = dir.write("portug.exc", "sexo=se'kso\n" + GetParam().line + "\n");
  const std::string problem = check_exceptions_source(path);
  if (GetParam().reason.empty()) {
    EXPECT_EQ(problem, "");
  } else {
    EXPECT_EQ(problem, path + ":2: " + GetParam().reason);
  }
}

// The long entry has 240 + 1 + 20 = 261 characters, over the limit of 252. In "sexo=|nada" the
// alias is empty because the text from "|" on is not part of it. A space before "=" is not trimmed
// but belongs to the word, which makes the word invalid.
INSTANTIATE_TEST_SUITE_P(
    Lines, ExceptionsSourceCheck,
    ::testing::Values(
        SourceCase{"ta'xi=ta'ksi|x como ks", ""}, SourceCase{"", ""},
        SourceCase{"cinquenta=cinqu\"Enta", ""},
        SourceCase{"sexo", "the entry has no \"=\" between word and alias"},
        SourceCase{"=se'kso", "the word before \"=\" is empty"},
        SourceCase{"Sexo=se'kso", "the word must be lower-case letters in the accent notation"},
        SourceCase{"sexo =se'kso", "the word must be lower-case letters in the accent notation"},
        SourceCase{"sexo=|nada", "the alias after \"=\" is empty"},
        SourceCase{"sexo=se kso", "the alias must be letters in the accent notation"},
        SourceCase{std::string(240, 'a') + "=" + std::string(20, 'a'),
                   "the line is longer than 252 characters"}));

// There is no line to point at here, so the message goes from the path straight to the reason.
TEST(SourceCheck, AFileThatCannotBeReadIsNamed) {
  EXPECT_EQ(check_rules_source("/nonexistent/regras.rgr"),
            "/nonexistent/regras.rgr: cannot be read");
}

struct SpellingCase {
  std::string unit;
  std::vector<std::string> phonemes;  // empty: no reading
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SpellingCase. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const SpellingCase& c, std::ostream* out) {
  *out << c.unit;
}

class UnitSpellings : public ::testing::TestWithParam<SpellingCase> {};

// An empty list expects no spelling at all, which is different from a spelling that holds no
// phonemes.
TEST_P(UnitSpellings, ReadAsEspeakPhonemes) {
  const auto spelling = spell_unit(GetParam().unit);
  if (GetParam().phonemes.empty()) {
    EXPECT_FALSE(spelling.has_value());
  } else {
    ASSERT_TRUE(spelling.has_value());
    EXPECT_EQ(spelling->phonemes, GetParam().phonemes);
  }
}

// The ending TIL gives a nasal vowel and CIRC another vowel quality: "$ZE" reads z, E but
// "$ZECIRC" reads z, e. Several letters may make one phoneme, as TCH makes tS, and one name may
// give three, as "$KSI" does. A name without "$", or with nothing after it, has no reading.
INSTANTIATE_TEST_SUITE_P(
    Names, UnitSpellings,
    ::testing::Values(SpellingCase{"$KA", {"k", "a"}}, SpellingCase{"$KACIRC", {"k", "&"}},
                      SpellingCase{"$PATIL", {"p", "&~"}}, SpellingCase{"$ZE", {"z", "E"}},
                      SpellingCase{"$ZECIRC", {"z", "e"}}, SpellingCase{"$OCIRC", {"o"}},
                      SpellingCase{"$AWTIL", {"&U~"}}, SpellingCase{"$AYTIL", {"&~", "j"}},
                      SpellingCase{"$EYCIRC", {"e", "j"}}, SpellingCase{"$UYTIL", {"u~", "j"}},
                      SpellingCase{"$TCHI", {"tS", "i"}}, SpellingCase{"$DJI", {"dZ", "i"}},
                      SpellingCase{"$KSI", {"k", "s", "i"}}, SpellingCase{"$RRA", {"x", "a"}},
                      SpellingCase{"$RA", {"*", "a"}}, SpellingCase{"$NHO", {"n^", "O"}},
                      SpellingCase{"$LHA", {"L", "a"}}, SpellingCase{"$XA", {"S", "a"}},
                      SpellingCase{"$JA", {"Z", "a"}}, SpellingCase{"$KWA", {"k", "w", "a"}},
                      SpellingCase{"$SAI", {"s", "a", "i"}}, SpellingCase{"$NN", {"n"}},
                      SpellingCase{"$S", {"s"}}, SpellingCase{"$C", {}}, SpellingCase{"$HA", {}},
                      SpellingCase{"KA", {}}, SpellingCase{"$", {}}));

// The index `first` counts phonemes of the carrier, not characters of its text. For "$KA" the
// leading & is phoneme 0, so the unit is phonemes 1 and 2. A unit that begins with a vowel needs
// no lead-in and starts at 0. A lone consonant such as "$S" is set between & and a stressed a.
TEST(UnitCarrier, PutsTheUnitBeforeAStressedSyllable) {
  const Carrier ka = carrier_for(*spell_unit("$KA"));
  EXPECT_EQ(ka.text, "[[&ka'ta]]");
  EXPECT_EQ(ka.first, 1u);
  EXPECT_EQ(ka.count, 2u);
  const Carrier a = carrier_for(*spell_unit("$A"));
  EXPECT_EQ(a.text, "[[a'ta]]");
  EXPECT_EQ(a.first, 0u);
  const Carrier s = carrier_for(*spell_unit("$S"));
  EXPECT_EQ(s.text, "[[&s'a]]");
  EXPECT_EQ(s.phonemes, (std::vector<std::string>{"&", "s", "a"}));
}

TEST(UnitDatabaseWriter, WritesWhatTheSynthesizerFinds) {
  // The units are given out of order on purpose: the image must hold them sorted by name, $A, $B,
  // $BA, $BACIRC, which puts the data at offsets 0, 1, 3 and 6. Each index entry takes 15 bytes,
  // so four take 60.
  const UnitSounds units = {{"$B", {1, 2}}, {"$BA", {3, 4, 5}}, {"$A", {6}}, {"$BACIRC", {7, 8}}};
  DatabaseImage image;
  std::string error;
  ASSERT_TRUE(build_database_image(units, image, error)) << error;
  EXPECT_EQ(image.index.size(), 4u * 15);
  EXPECT_EQ(image.data, (std::vector<uint8_t>{6, 1, 2, 3, 4, 5, 7, 8}));
  testing::TempDir dir;
  ASSERT_TRUE(write_database(dir.path(), "TESTE", image, error)) << error;
  platform::PosixFileSystem files;
  synth::VoiceDatabase database;
  // Reading back through the synthesizer's own class checks that writer and reader agree on the
  // file layout, not just that the image has the expected bytes.
  ASSERT_TRUE(database.open_in(files, {dir.path() + "/", dir.path() + "/"}, "TESTE"));
  for (const auto& [name, samples] : units) {
    const auto entry = database.index().find(name);
    ASSERT_TRUE(entry.has_value()) << name;
    std::vector<uint8_t> read(entry->length);
    EXPECT_EQ(database.read_data(entry->offset, read.data(), read.size()), samples.size());
    EXPECT_EQ(read, samples) << name;
  }
  // "$BAC" is only the beginning of a stored name; a lookup must match the full name and not a
  // prefix.
  EXPECT_FALSE(database.index().find("$BAC").has_value());
}

TEST(UnitDatabaseWriter, RefusesWhatTheFormatCannotHold) {
  DatabaseImage image;
  std::string error;
  // With its "$" this name has 9 characters, one more than an entry can hold.
  EXPECT_FALSE(build_database_image({{"$TCHIUTIL", {1}}}, image, error));
  EXPECT_EQ(error, "the unit name \"$TCHIUTIL\" does not have 1 to 8 characters");
  EXPECT_FALSE(
      build_database_image({{"$A", std::vector<uint8_t>(kLongestUnit + 1, 128)}}, image, error));
  EXPECT_EQ(error, "the unit $A is longer than 63955 samples");
}

std::vector<float> pulses(size_t period, size_t length) {
  std::vector<float> sound(length);
  for (size_t k = 0; k < length; ++k) {
    // The phase starts again at 0 with each period, so a pulse begins loud and has decayed to
    // about e^-6, or 0.0025, of its strength when the next one starts. The first sample of each
    // pulse is exactly 0, since the sine is 0 there.
    const double phase = double(k % period) / double(period);
    sound[k] = float(std::exp(-6.0 * phase) * std::sin(2 * std::numbers::pi * 3 * phase));
  }
  return sound;
}

TEST(PitchPeriod, FoundInPulsesAndQuietEndBeforeAPulse) {
  const std::vector<float> sound = pulses(123, 2000);
  // The search range of 44 to 184 leaves out 246, two periods long, which would match the sound
  // just as well.
  EXPECT_EQ(strongest_period(sound, 44, 184), 123u);
  // Silence has no period, and 0 is the answer for that.
  EXPECT_EQ(strongest_period(std::vector<float>(100), 44, 184), 0u);
  // The quietest end within one period before 1900 is where a period ends
  // (the first sample of the next pulse is 0, so it may be taken too).
  const size_t end = quietest_end(sound, 1900, 123);
  // The last pulse to start before 1900 does so at 15 * 123 = 1845. Within the one period
  // searched, 1777 to 1900, the check on the remainder therefore accepts only ends from 1843 to
  // 1846.
  EXPECT_LE(end, 1900u);
  EXPECT_GE(end, 1900u - 123);
  EXPECT_TRUE(end % 123 <= 1 || end % 123 >= 121) << end;
}

}  // namespace
}  // namespace zorave::voicekit
