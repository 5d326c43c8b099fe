// SPDX-License-Identifier: GPL-3.0-or-later
// The sound of phoneme strings, compared sample for sample: every unit of
// the fixture's database has samples of one value of its own.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "synth/concatenator.h"
#include "synth/length_factor.h"
#include "tests/synth/synth_fixture.h"

namespace zorave::synth::testing {
namespace {

constexpr uint8_t kKa = 10, kZa = 11, kB = 12, kA = 13, kKaCirc = 14, kAwTil = 15, kMaCirc = 16,
                  kNn = 17, kRr = 18, kS = 19, kK = 20, kRa = 22, kDa = 40, kDe = 41, kDo = 42,
                  kAw = 43, kEw = 44, kOw = 45, kLetterB = 30, kComma = 31;

const std::vector<Unit> kUnits = {
    {"$KA", 3001, kKa},
    {"$ZA", 3001, kZa},
    {"$B", 500, kB},
    {"$A", 1201, kA},
    {"$KACIRC", 801, kKaCirc},
    {"$AWTIL", 1001, kAwTil},
    {"$MACIRC", 1000, kMaCirc},
    {"$NN", 600, kNn},
    {"$RR", 700, kRr},
    {"$S", 400, kS},
    {"$K", 300, kK},
    {"$RA", 1000, kRa},
    {"$DA", 3001, kDa},
    {"$DE", 1201, kDe},
    {"$DO", 801, kDo},
    {"$AW", 500, kAw},
    {"$EW", 500, kEw},
    {"$OW", 500, kOw},
};

class ConcatenationTest : public SynthFixture {
 protected:
  void start_with(int cut = 400, int kept = 0, int gap = 100,
                  const std::vector<Unit>& units = kUnits) {
    standard_setup(units, cut, kept, gap);
    write_recording('b', 700, kLetterB);
    write_recording(',', 200, kComma);
    ASSERT_EQ(start(), 0);
  }
};

using Runs = std::vector<SampleRun>;

TEST_F(ConcatenationTest, StressedUnitsAreWholeAndOthersCut) {
  start_with();
  EXPECT_EQ(heard(""), Runs{});
  EXPECT_TRUE(output_.images.empty());
  // No word gap after a group ended by a blank, and none at the very end.
  EXPECT_EQ(heard("[k/A/ z/a]"), (Runs{{kKa, 3001}, {kZa, 2601}}));
  EXPECT_EQ(output_.images.size(), 1u);
  // A stressed chunk with a modifier: the unit named with CIRC is whole too.
  EXPECT_EQ(heard("[kA^]"), (Runs{{kKaCirc, 801}}));
}

TEST_F(ConcatenationTest, CutAndKeptLengthsWithFactors) {
  start_with(400, 1001);
  EXPECT_EQ(heard("[da]"), (Runs{{kDa, 2601}}));
  EXPECT_EQ(heard("[de]"), (Runs{{kDe, 1001}}));  // 801 is below the kept 1001
  EXPECT_EQ(heard("[do]"), (Runs{{kDo, 801}}));   // never longer than the unit
  // Before a final glide the group is heard at 60 %, the glide pair whole.
  EXPECT_EQ(heard("[daw]"), (Runs{{kDa, 1560}, {kAw, 500}}));
  EXPECT_EQ(heard("[dew]"), (Runs{{kDe, 600}, {kEw, 500}}));
  EXPECT_EQ(heard("[dow]"), (Runs{{kDo, 480}, {kOw, 500}}));
}

// A unit cut short ends in a fade to silence over its last 2 ms; its length
// stays, and a unit heard whole is not touched.
TEST_F(ConcatenationTest, AUnitCutShortFadesToSilence) {
  start_with(400, 1001);
  for (const char* phonemes : {"[da]", "[de]", "[daw]"}) {
    heard(phonemes);
    const std::vector<uint8_t> samples = output_.samples();
    const size_t kept = runs_of(samples).front().count;
    ASSERT_GE(kept, kCutFade) << phonemes;
    EXPECT_EQ(samples[kept - kCutFade - 1], samples[0]) << phonemes;
    EXPECT_EQ(samples[kept - 1], kSilence) << phonemes;
    for (size_t k = kept - kCutFade; k < kept; ++k) {
      EXPECT_GT(samples[k], samples[k - 1]) << phonemes << " at " << k;  // rising to 128
    }
  }
  EXPECT_EQ(output_.samples().back(), kAw);  // the glide pair is heard whole
  heard("[dA]");
  EXPECT_EQ(output_.samples(), std::vector<uint8_t>(3001, kDa));
}

TEST_F(ConcatenationTest, GroupsAreCutIntoChunks) {
  start_with();
  const struct {
    const char* phonemes;
    Runs runs;
  } cases[] = {
      {"[kra]", {{kK, 300}, {kRa, 600}}},           // a leading consonant alone, at full factor
      {"[karr]", {{kKa, 2601}, {kRr, 300}}},        // a final rr
      {"[kas]", {{kKa, 2601}, {kS, 400}}},          // a final consonant
      {"[as]", {{kA, 840}, {kS, 400}}},             // a final s after one letter: 70 %
      {"[tcha]", {{kA, 1201}}},                     // tch stays together: $TCHA, then $A
      {"[ka~w]", {{kKaCirc, 240}, {kAwTil, 601}}},  // the tilde moves behind the glide
  };
  for (const auto& c : cases) EXPECT_EQ(heard(c.phonemes), c.runs) << c.phonemes;
}

TEST_F(ConcatenationTest, MissingUnitsAreApproximated) {
  start_with();
  // $BA: $B at 90 %, then $A.
  EXPECT_EQ(heard("[ba]"), (Runs{{kB, 450}, {kA, 1201}}));
  // $MATIL: $MACIRC whole at 90 %, then $NN shortened at 90 %.
  EXPECT_EQ(heard("[ma~]"), (Runs{{kMaCirc, 900}, {kNn, 180}}));
  // $BR cannot be approximated: nothing at all.
  EXPECT_EQ(heard("[br]"), Runs{});
}

TEST_F(ConcatenationTest, AMissingShortUnitIsNoise) {
  start_with(400, 0, 100, {{"$A", 100, kA}});
  synthesizer().seed_noise(7);
  output_.images.clear();
  synthesizer().synthesize_phonemes("[b]", false);
  const std::vector<uint8_t> samples = output_.samples();
  ASSERT_EQ(samples.size(), 300u);
  for (const uint8_t sample : samples) {
    EXPECT_GE(sample, 88);
    EXPECT_LE(sample, 167);
  }
  EXPECT_EQ(heard("[ /_x]"), Runs{});  // no recording _120: three characters, no noise
}

TEST_F(ConcatenationTest, CharacterRecordingsAndWordGaps) {
  start_with(400, 0, 250);
  EXPECT_EQ(heard("[ /_b]"), (Runs{{kLetterB, 700}}));
  // 250 gives two blocks of 100 silent samples between words.
  EXPECT_EQ(heard("[ /_b][ka]"), (Runs{{kLetterB, 700}, {kSilence, 200}, {kKa, 2601}}));
  // A "/" after more than 8 characters ends the group, and a gap follows.
  EXPECT_EQ(heard("[ /_b/_b/_b/_b/_b/_b]"),
            (Runs{{kLetterB, 700}, {kB, 500}, {kSilence, 200}, {kLetterB, 700}}));
}

TEST_F(ConcatenationTest, AWordGapBelow100IsNone) {
  start_with(400, 0, 99);
  EXPECT_EQ(heard("[ka][za]"), (Runs{{kKa, 2601}, {kZa, 2601}}));
}

TEST_F(ConcatenationTest, SpelledPunctuationIsSilence) {
  start_with();
  EXPECT_EQ(heard("[ /_,]"), (Runs{{kSilence, 4000}}));
  EXPECT_EQ(heard("[ /_.]"), (Runs{{kSilence, 8000}}));
  EXPECT_EQ(heard("[ /_:]"), (Runs{{kSilence, 8000}}));
  EXPECT_EQ(heard("[ /_;]"), (Runs{{kSilence, 6000}}));
  EXPECT_EQ(heard("[ /_,][ka]"), (Runs{{kSilence, 4100}, {kKa, 2601}}));
  // Without punctuation silences the comma's recording is played.
  EXPECT_EQ(heard("[ /_,]", true), (Runs{{kComma, 200}}));
}

TEST_F(ConcatenationTest, AFullBufferIsPlayedInPiecesEachWaitedFor) {
  start_with();
  std::string phonemes;
  for (int word = 0; word < 60; ++word) phonemes += "[ka]";
  output_.events.clear();
  EXPECT_EQ(heard(phonemes).size(), 60u * 2 - 1);
  const std::vector<uint8_t> samples = output_.samples();
  EXPECT_EQ(samples.size(), 60u * 2601 + 59 * 100);
  ASSERT_GT(output_.images.size(), 1u);
  std::vector<std::string> expected_events;
  for (const auto& image : output_.images) {
    ASSERT_LT(image.size(), 64000u);
    EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "RIFF");
    EXPECT_EQ(little_endian(static_cast<uint32_t>(image.size() - 44), 4),
              std::string(image.begin() + 40, image.begin() + 44));
    expected_events.push_back("play");
    expected_events.push_back("wait");
  }
  expected_events.pop_back();  // the last flush plays without the extra wait
  EXPECT_EQ(output_.events, expected_events);
}

TEST_F(ConcatenationTest, StrangeStringsNeverReachOutsideTheirGroups) {
  start_with();
  for (const char* phonemes : {"[", "]", "/", "_", "[_", "[ /_", "///////////", "[]]]", "^~^~w",
                               "~w", "^y", "_s", "[kA~w]"}) {
    synthesizer().synthesize_phonemes(phonemes, false);
  }
  const std::string long_group(500, 'k');
  synthesizer().synthesize_phonemes(long_group, false);
  EXPECT_EQ(heard("[" + std::string(45, 'a') + "]").size(), 1u);  // 40 are kept
}

// Keeps every lookup as "name+" (found) or "name-" (missing), and "noise".
class LookupLog : public UnitLookupObserver {
 public:
  void unit_looked_up(std::string_view name, bool found) override {
    log.push_back(std::string(name) + (found ? "+" : "-"));
  }
  void noise_burst(std::string_view) override { log.emplace_back("noise"); }
  std::vector<std::string> log;
};

TEST_F(ConcatenationTest, AnObserverHearsEveryLookupWithItsFallbacks) {
  start_with();
  VoiceDatabase database;
  ASSERT_TRUE(database.open_in(files_, {letters() + "/", diphones() + "/"}, "TESTE"));
  UnitSettings settings;
  OutputBuffer buffer(output_);
  buffer.allocate();
  Concatenator concatenator(database, settings, buffer);
  LookupLog lookups;
  concatenator.set_lookup_observer(&lookups);
  const struct {
    const char* phonemes;
    std::vector<std::string> log;
  } cases[] = {
      {"[ba]", {"$ba-", "$b+", "$a+"}},
      {"[ma~]", {"$maTIL-", "$maCIRC+", "$nn+"}},
      {"[x]", {"$x-", "noise"}},
      {"[ /_b]", {"_98+"}},
  };
  for (const auto& c : cases) {
    lookups.log.clear();
    concatenator.synthesize_phonemes(c.phonemes, false);
    EXPECT_EQ(lookups.log, c.log) << c.phonemes;
  }
}

TEST(LengthFactorTest, ScalesByExactDecimals) {
  EXPECT_EQ(LengthFactor::tenths(6).scale(2601), 1560);
  EXPECT_EQ(LengthFactor::tenths(7).scale(1000), 700);
  EXPECT_EQ(LengthFactor::tenths(7).scale(1201), 840);
  EXPECT_EQ(LengthFactor::whole().nine_tenths().nine_tenths().scale(1000), 810);
  EXPECT_EQ(LengthFactor::tenths(6).nine_tenths().scale(1000), 540);
  EXPECT_EQ(LengthFactor::whole().scale(-5), 0);
  LengthFactor deep = LengthFactor::whole();
  for (int i = 0; i < 40; ++i) deep = deep.nine_tenths();
  EXPECT_LT(deep.scale(65535), 1000);
}

}  // namespace
}  // namespace zorave::synth::testing
