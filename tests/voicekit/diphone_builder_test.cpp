// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of the MBROLA-interface database builder: the pairs wanted,
// the carriers, the pitch marks, the cut and the level matching.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "voicekit/mbrola/diphone_cutting.h"
#include "voicekit/mbrola/voice_phonemes.h"

namespace zorave::voicekit::mbrola {
namespace {

std::vector<float> pulses(size_t length, int period) {
  std::vector<float> s(length);
  for (size_t n = 0; n < length; ++n) {
    const int phase = static_cast<int>(n % static_cast<size_t>(period));
    s[n] = static_cast<float>(8000.0 * std::exp(-phase / 20.0) * std::cos(0.3 * phase));
  }
  return s;
}

TEST(DiphoneBuilder, PairsComeFromTheSequencesAndEveryPhonemeNextToSilence) {
  const auto pairs = collect_pairs({{"k", "a", "z", "a"}});
  for (const DiphonePair& p :
       {DiphonePair{"_", "k"}, DiphonePair{"k", "a"}, DiphonePair{"a", "z"}, DiphonePair{"z", "a"},
        DiphonePair{"a", "_"}, DiphonePair{"lh", "_"}, DiphonePair{"_", "nh"}})
    EXPECT_EQ(pairs.count(p), 1u) << p.first << "-" << p.second;
  EXPECT_EQ(pairs.count({"z", "k"}), 0u);
  const size_t names = voice_phoneme_names().size();
  EXPECT_EQ(names, 40u);  // the silence and the voice's 39 phonemes
  EXPECT_EQ(collect_pairs(every_pair_sequences()).size(), names * names);
}

TEST(DiphoneBuilder, CarriersPlaceThePairInAWord) {
  const Carrier inside = carrier_for({"lh", "a"});
  EXPECT_EQ(inside.text, "[[t'aLaa]]");
  EXPECT_EQ(inside.left, 2);
  EXPECT_EQ(inside.right, 3);
  EXPECT_EQ(carrier_for({"_", "x"}).text, "[[Sat'a]]");
  EXPECT_EQ(carrier_for({"m2", "_"}).text, "[[t'au~]]");
  // Where espeak-ng merges a consonant and a glide inside a word, the pair
  // is tried again at the end of a word, the glide as a reduced vowel.
  std::vector<std::string> texts;
  for (const Carrier& c : carriers_for({"lh", "w"})) texts.push_back(c.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"[[t'aLwa]]", "[[t'aLw]]", "[[t'aLU]]"}));
  EXPECT_EQ(carriers_for({"_", "a"}).size(), 1u);
}

TEST(DiphoneBuilder, PitchMarksFallOnEveryPeriodOfVoicedSoundOnly) {
  auto sound = pulses(3200, 160);
  std::vector<float> noise(1600);
  uint32_t state = 1;
  for (float& v : noise) {
    state = state * 1103515245u + 12345u;
    v = static_cast<float>(static_cast<int>((state >> 16) % 4001) - 2000);
  }
  sound.insert(sound.end(), noise.begin(), noise.end());
  const auto marks = pitch_marks(sound, 160);
  int voiced = 0;
  for (size_t k = 0; k < marks.size(); ++k) {
    if (marks[k].position < 3000) {
      EXPECT_TRUE(marks[k].voiced) << marks[k].position;
      EXPECT_EQ(marks[k].position % 160, 0u) << marks[k].position;
      ++voiced;
    } else if (marks[k].position > 3300) {
      EXPECT_FALSE(marks[k].voiced) << marks[k].position;
    }
  }
  EXPECT_GE(voiced, 18);
  EXPECT_EQ(estimate_period(pulses(4000, 150), 40, 266), 150);
}

// A vowel changing from one shape to another: each period has two peaks
// close together, the first the larger at the start and the second at the
// end. The marks stay at one point of the period, every period, rather than
// jumping to the larger peak.
TEST(DiphoneBuilder, PitchMarksStayAtOnePointOfThePeriodAsItsLargestPeakMoves) {
  constexpr int kLength = 4800, kPeriod = 160;
  const auto peak = [](int at) { return std::exp(-at * at / 8.0); };
  std::vector<float> sound(kLength);
  for (int n = 0; n < kLength; ++n) {
    const double first = 8000.0 - 3000.0 * n / kLength, second = 5000.0 + 3000.0 * n / kLength;
    const int phase = n % kPeriod;
    sound[static_cast<size_t>(n)] =
        static_cast<float>(first * peak(phase - 20) + second * peak(phase - 32));
  }
  const auto marks = pitch_marks(sound, kPeriod);
  ASSERT_GE(marks.size(), 25u);
  for (const auto& m : marks) {
    if (m.position + 2 * kPeriod >= kLength) break;
    EXPECT_TRUE(m.voiced) << m.position;
    EXPECT_EQ(m.position % kPeriod, marks.front().position % kPeriod) << m.position;
  }
}

TEST(DiphoneBuilder, CutsFromMiddleToMiddleAndMatchesLevelsAtTheJoins) {
  // A carrier t a A B a whose phonemes start every 800 samples.
  const auto sound = pulses(4000 + 2 * 480, 160);
  std::vector<PhonemeMark> marks;
  for (int k = 0; k < 5; ++k) marks.push_back({"x", 480 + 800 * k});
  const auto cut = cut_diphone({"a", "e"}, carrier_for({"a", "e"}), sound, marks, 160, 480);
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(cut->samples.size(), 800u);
  EXPECT_EQ(cut->boundary, 400u);
  EXPECT_FALSE(cut->marks.empty());
  // With one and a half periods of the rendering on either side.
  EXPECT_EQ(cut->before.size(), 240u);
  EXPECT_EQ(cut->after.size(), 240u);
  EXPECT_EQ(cut->before.back(), static_cast<short>(std::lrint(sound[480 + 1600 + 400 - 1])));
  marks.pop_back();
  EXPECT_FALSE(cut_diphone({"a", "e"}, carrier_for({"a", "e"}), sound, marks, 160, 480));

  // Two diphones meeting in "a" at different levels meet at one level.
  zorave::mbrola::DiphoneRecording loud{"a", "e", std::vector<short>(800, 4000), 400, {}, {}, {}};
  zorave::mbrola::DiphoneRecording soft{"e", "a", std::vector<short>(800, 1000), 400, {}, {}, {}};
  std::vector<zorave::mbrola::DiphoneRecording> diphones = {loud, soft};
  match_levels(diphones, 160);
  EXPECT_NEAR(diphones[0].samples.front(), diphones[1].samples.back(), 2);
  EXPECT_NEAR(diphones[0].samples.back(), diphones[1].samples.front(), 2);
}

// A vowel that falls silent 25 ms before the stop after it, as espeak-ng
// speaks a vowel before a closure: the silence is the stop's closure. The
// vowel's part of the diphone holds no stretch of silence, and a stop is
// cut in the middle of its closure, on either side of it.
TEST(DiphoneBuilder, AStopIsCutInItsClosure) {
  // Carriers t a A B a whose phonemes start every 800 samples; the phoneme
  // before B falls silent in its second half.
  auto sound = pulses(4000 + 2 * 480, 160);
  std::fill(sound.begin() + 480 + 1600 + 400, sound.begin() + 480 + 2400, 0.0f);
  std::vector<PhonemeMark> marks;
  for (int k = 0; k < 5; ++k) marks.push_back({"x", 480 + 800 * k});
  const auto longest_zeros = [](const std::vector<short>& s, size_t from, size_t to) {
    size_t run = 0, longest = 0;
    for (size_t k = from; k < to; ++k) longest = std::max(longest, run = s[k] == 0 ? run + 1 : 0);
    return longest;
  };
  const auto loudest = [](const std::vector<short>& s, size_t from, size_t to) {
    int peak = 0;
    for (size_t k = from; k < to; ++k) peak = std::max(peak, std::abs(static_cast<int>(s[k])));
    return peak;
  };
  // The vowel keeps half of its sound; the stop's part is half its closure.
  const auto vowel = cut_diphone({"a", "p"}, carrier_for({"a", "p"}), sound, marks, 160, 480);
  ASSERT_TRUE(vowel.has_value());
  EXPECT_LT(longest_zeros(vowel->samples, 0, vowel->boundary), 40u);
  EXPECT_NEAR(vowel->boundary, 200, 60);
  EXPECT_NEAR(static_cast<double>(vowel->samples.size() - vowel->boundary), 400 / 2, 40);
  EXPECT_LE(loudest(vowel->samples, vowel->boundary, vowel->samples.size()), 160);

  // A voiced stop's closure is a low voice bar up to its release (at the
  // pulse 320 samples into it).
  sound = pulses(4000 + 2 * 480, 160);
  for (int k = 0; k < 320; ++k)
    sound[static_cast<size_t>(480 + 2400 + k)] = static_cast<float>(600 * std::sin(0.05 * k));
  const auto voiced = cut_diphone({"a", "g"}, carrier_for({"a", "g"}), sound, marks, 160, 480);
  ASSERT_TRUE(voiced.has_value());
  EXPECT_EQ(voiced->boundary, 400u);
  EXPECT_NEAR(static_cast<double>(voiced->samples.size() - voiced->boundary), 320 / 2, 4);

  // A stop first, after the closure that ends the phoneme before it: from
  // the middle of the closure to the middle of the next phoneme.
  sound = pulses(4000 + 2 * 480, 160);
  std::fill(sound.begin() + 480 + 800 + 400, sound.begin() + 480 + 1600, 0.0f);
  const auto stop = cut_diphone({"p", "a"}, carrier_for({"p", "a"}), sound, marks, 160, 480);
  ASSERT_TRUE(stop.has_value());
  EXPECT_NEAR(stop->boundary, 800 + 400 / 2, 40);
  EXPECT_EQ(stop->samples.size() - stop->boundary, 400u);
  EXPECT_LE(loudest(stop->samples, 0, stop->boundary - 800), 160);
}

}  // namespace
}  // namespace zorave::voicekit::mbrola
