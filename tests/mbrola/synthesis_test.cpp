// SPDX-License-Identifier: GPL-3.0-or-later
// The synthesizer over the fixture database: lengths, pitch, joins, the
// error and no-error rules, reset and reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "mbrolalib/diphone_synthesizer.h"
#include "tests/mbrola/mbrola_fixture.h"

namespace zorave::mbrola {
namespace {

using testing::fixture_database;
using testing::kPeriod;
using testing::kRate;
using testing::measured_pitch;

// Reads until a call delivers nothing, keeping only the n samples of each call and not the whole
// buffer. Stopping means that no more sound is ready yet; it is the end of the utterance only
// after a flush or a "#" line.
std::vector<short> read_all(DiphoneSynthesizer& synthesizer, int piece = 100000) {
  std::vector<short> out;
  std::vector<short> buffer(static_cast<size_t>(piece));
  for (int n; (n = synthesizer.read(buffer.data(), piece)) > 0;)
    out.insert(out.end(), buffer.begin(), buffer.begin() + n);
  return out;
}

// Each rendering has a synthesizer of its own, so no pitch or unread sound carries over from
// another. The flush must come before the reading, since the end of the sound may still wait for
// further phonemes. A refused write is reported but does not stop the caller.
std::vector<short> render(const DiphoneDatabase& database, const std::string& lines,
                          bool no_error = false) {
  DiphoneSynthesizer synthesizer(database);
  synthesizer.set_no_error(no_error);
  std::string error;
  EXPECT_TRUE(synthesizer.write(lines, error)) << error;
  synthesizer.flush();
  return read_all(synthesizer);
}

TEST(DiphoneSynthesis, EveryRenderingLastsTheSumOfItsDurations) {
  const DiphoneDatabase database = fixture_database();
  struct Case {
    const char* lines;
    double milliseconds;
  };
  // The sums: 333.3 + 71.35 + 5 = 409.65 ms and 10 + 800 + 1 + 20 = 831 ms. Rounding must not pile
  // up from phoneme to phoneme: 409.65 ms are 6554.4 samples, and the whole may miss that by one
  // at most.
  for (const Case& c : {Case{"_ 50\na 100\n_ 50\n", 200}, Case{"a 333.3\ns 71.35\na 5\n", 409.65},
                        Case{"_ 10\na 800 0 90 100 200\ni 1\n_ 20\n", 831}, Case{"s 2000\n", 2000},
                        Case{"a 0\na 0\n", 0}}) {
    const auto samples = render(database, c.lines);
    EXPECT_NEAR(static_cast<double>(samples.size()), c.milliseconds * kRate / 1000, 1) << c.lines;
  }
}

TEST(DiphoneSynthesis, PitchFollowsTheTargetsOfVoicedPhonemes) {
  const DiphoneDatabase database = fixture_database();
  // A rise from 90 to 180 Hz, level before the first and after the last
  // target; then a stretch with no targets at the database's 100 Hz.
  const auto samples = render(database, "_ 50\na 300 20 90\ni 300 80 180\n_ 100\na 300\n_ 50\n");
  // Targets are placed in percent of their phoneme: 20 % of the a that starts at 50 ms is 110 ms,
  // 80 % of the i that starts at 350 ms is 590 ms. At 200 ms the line between them is at 90 + 90 *
  // 90 / 480 = 106.9 Hz. The pause from 650 to 750 ms has no pitch, so no time below may fall in
  // it.
  const auto contour = [](double ms) {
    const double first = 50 + 0.2 * 300, last = 350 + 0.8 * 300;
    if (ms <= first) return 90.0;
    if (ms >= last && ms < 650) return 180.0;
    if (ms >= 750) return 100.0;
    return 90.0 + 90.0 * (ms - first) / (last - first);
  };
  int measured = 0;
  for (double ms : {80.0, 100.0, 150.0, 200.0, 250.0, 300.0, 400.0, 450.0, 500.0, 550.0, 600.0,
                    800.0, 900.0, 1000.0}) {
    const double pitch = measured_pitch(samples, static_cast<size_t>(ms * kRate / 1000));
    ASSERT_GT(pitch, 0) << ms;
    EXPECT_NEAR(pitch, contour(ms), contour(ms) * 0.03) << "at " << ms << " ms";
    ++measured;
  }
}

// The same with the kit's database on its vowels, away from their edges.
TEST(DiphoneSynthesis, PitchFollowsTheTargetsOnTheKitsVowels) {
  DiphoneDatabase database;
  std::string error;
  ASSERT_TRUE(database.load_file(std::string(ZORAVE_KIT_DIR) + "/terunatts/zrbrasil", error))
      << error;
  const auto samples =
      render(database, "_ 100\nu 200 50 90\nen 200 50 160\no 200 50 130\ne 200 50 110\n_ 100\n");
  // Each target is at the middle of a 200 ms vowel, the first of which starts after 100 ms of
  // silence.
  const double times[] = {200, 400, 600, 800}, hertz[] = {90, 160, 130, 110};
  const auto contour = [&](double ms) {
    if (ms <= times[0]) return hertz[0];
    for (int k = 1; k < 4; ++k)
      if (ms <= times[k])
        return hertz[k - 1] +
               (hertz[k] - hertz[k - 1]) * (ms - times[k - 1]) / (times[k] - times[k - 1]);
    return hertz[3];
  };
  for (int vowel = 0; vowel < 4; ++vowel) {
    // measured_pitch looks from 10 ms before its centre to about 27 ms after it, the longest lag
    // included. From 40 ms after a vowel's start to 60 ms before its end, that stretch stays
    // inside the vowel.
    for (double ms = 140 + 200 * vowel; ms <= 240 + 200 * vowel; ms += 20) {
      const double pitch = measured_pitch(samples, static_cast<size_t>(ms * kRate / 1000));
      EXPECT_NEAR(pitch, contour(ms), contour(ms) * 0.03) << "at " << ms << " ms";
    }
  }
}

TEST(DiphoneSynthesis, StretchedNoiseHasNoPeriod) {
  const DiphoneDatabase database = fixture_database();
  // A fixture diphone holds only 80 ms of s, so 1000 ms must use the same noise several times.
  // Copies laid at one fixed distance would correlate at that lag and sound like a tone.
  const auto samples = render(database, "_ 20\ns 1000\n_ 20\n");
  for (double ms : {200.0, 500.0, 800.0})
    EXPECT_EQ(measured_pitch(samples, static_cast<size_t>(ms * kRate / 1000)), 0) << ms;
}

// Over the kit's database: around each join (the middle of a phoneme, where
// one diphone gives way to the next) no step from sample to sample is
// larger than the largest inside the two joined diphones. Periods laid
// closer than recorded (a higher pitch) overlap a little more, which the
// 1 % allows for.
TEST(DiphoneSynthesis, NoJumpAtAJoinIsLargerThanInsideTheUnits) {
  DiphoneDatabase database;
  std::string error;
  ASSERT_TRUE(database.load_file(std::string(ZORAVE_KIT_DIR) + "/terunatts/zrbrasil", error))
      << error;
  struct Line {
    std::string name;
    int ms;
  };
  const std::vector<Line> lines = {{"_", 100}, {"o", 80}, {"l", 60}, {"a", 150}, {"t", 70},
                                   {"u", 90},  {"d", 50}, {"w", 70}, {"b", 60},  {"en", 160},
                                   {"s", 120}, {"i", 90}, {"m", 70}, {"_", 100}};
  std::string text;
  for (const auto& l : lines) text += l.name + " " + std::to_string(l.ms) + " 50 120\n";
  const auto samples = render(database, text);
  const auto largest_step = [](const short* s, size_t n) {
    int step = 0;
    for (size_t k = 1; k < n; ++k) step = std::max(step, std::abs(s[k] - s[k - 1]));
    return step;
  };
  constexpr int kJoin = 80;  // samples on each side of a join
  int start = 0;
  // The silences at both ends are left out: they belong to one diphone each and have no join. For
  // the o, `start` is 100 ms and the join at 100 + 80 / 2 = 140 ms, sample 2240.
  for (size_t k = 1; k + 1 < lines.size(); ++k) {
    start += lines[k - 1].ms;
    const int middle = (start + lines[k].ms / 2) * kRate / 1000;
    const auto* before =
        database.diphone(database.phoneme(lines[k - 1].name), database.phoneme(lines[k].name));
    const auto* after =
        database.diphone(database.phoneme(lines[k].name), database.phoneme(lines[k + 1].name));
    // Fatal, because both pointers are dereferenced just below.
    ASSERT_TRUE(before != nullptr && after != nullptr) << k;
    const int inside = std::max(largest_step(database.samples(*before), before->samples),
                                largest_step(database.samples(*after), after->samples));
    const int at_join = largest_step(samples.data() + middle - kJoin, 2 * kJoin);
    EXPECT_LE(at_join, inside * 101 / 100) << "at " << lines[k].name;
  }
}

// A steady wave whose diphones begin on a pitch mark and end just after
// one: a period taken at either end of a diphone must be windowed whole,
// from the sound stored around the diphone or else from inside it, or the
// join steps by nearly the wave's height. At the database's own pitch the
// overlapped periods give the wave back, with its own steps.
TEST(DiphoneSynthesis, PeriodsAtTheEndsOfADiphoneAreTakenWhole) {
  const std::vector<std::string> names = {"_", "o"};
  // The wave runs on across the halves of a diphone, marked every period.
  const auto wave = [](const std::string& name, int64_t at) {
    return name == "o" ? static_cast<short>(8000 * std::cos(6 * std::numbers::pi *
                                                            static_cast<double>(at) / kPeriod))
                       : short{0};
  };
  const int half = 7 * kPeriod + 10;
  for (int around : {0, 200}) {
    std::vector<DiphoneRecording> recordings;
    for (const auto& left : names) {
      for (const auto& right : names) {
        DiphoneRecording r{left, right, {}, half, {}, {}, {}};
        for (int at = -around; at < 0; ++at) r.before.push_back(wave(left, at));
        for (int at = 0; at < 2 * half; ++at) {
          const std::string& name = at < half ? left : right;
          if (at % kPeriod == 0) r.marks.push_back({static_cast<uint32_t>(at), name == "o"});
          r.samples.push_back(wave(name, at));
        }
        for (int at = 2 * half; at < 2 * half + around; ++at) r.after.push_back(wave(right, at));
        recordings.push_back(std::move(r));
      }
    }
    DiphoneDatabase database;
    std::string error;
    ASSERT_TRUE(database.load(write_database(kRate, 100, names, recordings), error)) << error;
    const auto samples = render(database, "_ 100\no 400\no 400\n_ 100\n");
    const double wave_step = 8000 * 6 * std::numbers::pi / kPeriod;
    int largest = 0;
    for (size_t k = kRate * 15 / 100; k < kRate * 85 / 100; ++k)
      largest = std::max(largest, std::abs(samples[k] - samples[k - 1]));
    EXPECT_LE(largest, wave_step * 1.05) << around << " samples around each diphone";
  }
}

// One wave recorded three times, its pitch marks at a different point of
// the period in each diphone (as when each carrier is marked at its own
// largest peak): across the joins in the middle of each "a" the pulses must
// still come at the rendered pitch, not jump by the marks' difference.
TEST(DiphoneSynthesis, PeriodsRunOnEvenlyAcrossJoinsOfDifferentlyMarkedDiphones) {
  const std::vector<std::string> names = {"_", "a"};
  const auto wave = [](int64_t at) {
    const auto phase = static_cast<double>(((at % kPeriod) + kPeriod) % kPeriod);
    return static_cast<short>(8000 * std::exp(-phase / 30) *
                              std::cos(2 * std::numbers::pi * 700 * phase / kRate));
  };
  const int half = 6 * kPeriod;
  const int around = 3 * kPeriod / 2;
  std::vector<DiphoneRecording> recordings;
  int offset = 0;
  for (const auto& left : names) {
    for (const auto& right : names) {
      DiphoneRecording r{left, right, {}, static_cast<uint32_t>(half), {}, {}, {}};
      const auto sound = [&](const std::string& name, int64_t at) {
        return name == "a" ? wave(at) : short{0};
      };
      for (int at = -around; at < 0; ++at) r.before.push_back(sound(left, at));
      for (int at = 0; at < 2 * half; ++at) {
        const std::string& name = at < half ? left : right;
        if (at % kPeriod == 0)
          r.marks.push_back({static_cast<uint32_t>(at + (name == "a" ? offset : 0)), name == "a"});
        r.samples.push_back(sound(name, at));
      }
      for (int at = 2 * half; at < 2 * half + around; ++at) r.after.push_back(sound(right, at));
      recordings.push_back(std::move(r));
      offset += 12;
    }
  }
  DiphoneDatabase database;
  std::string error;
  ASSERT_TRUE(database.load(write_database(kRate, 100, names, recordings), error)) << error;
  for (int hertz : {100, 125}) {
    const std::string pitch = " 50 " + std::to_string(hertz) + "\n";
    const auto samples = render(database, "_ 100\na 300" + pitch + "a 300" + pitch + "_ 100\n");
    // The pulses: the peaks above half the loudest, from the first "a"'s
    // start to the second's end.
    const int loudest = *std::max_element(samples.begin(), samples.end());
    std::vector<size_t> pulses;
    for (size_t k = kRate / 10 + kPeriod; k < kRate * 7 / 10 - kPeriod; ++k)
      if (samples[k] > loudest / 2 && samples[k] >= samples[k - 1] && samples[k] > samples[k + 1])
        pulses.push_back(k);
    ASSERT_GT(pulses.size(), 30u) << hertz << " Hz";
    for (size_t k = 1; k < pulses.size(); ++k)
      EXPECT_NEAR(static_cast<double>(pulses[k] - pulses[k - 1]), kRate / hertz, 2)
          << hertz << " Hz, at " << pulses[k] * 1000 / kRate << " ms";
  }
}

TEST(DiphoneSynthesis, MissingDiphonesAndUnknownPhonemes) {
  const DiphoneDatabase database = fixture_database();
  std::string error;
  {
    // The i is accepted while its right neighbour is unknown; the missing pair shows only when the
    // s arrives, so that write is the one refused.
    DiphoneSynthesizer strict(database);
    EXPECT_TRUE(strict.write("_ 50\ni 100\n", error));
    EXPECT_FALSE(strict.write("s 100\n", error));
    EXPECT_EQ(error, "diphone i-s is not in the database");
    EXPECT_FALSE(strict.write("xy 100\n", error));
    EXPECT_EQ(error, "unknown phoneme xy");
  }
  // No-error mode forgives a missing diphone, not a phoneme the database does not know.
  DiphoneSynthesizer lenient(database);
  lenient.set_no_error(true);
  EXPECT_FALSE(lenient.write("xy 100\n", error));
  EXPECT_EQ(error, "unknown phoneme xy");
  // i-s is silent: the second half of i and the first half of s.
  const auto samples = render(database, "_ 50\ni 100\ns 100\n_ 50\n", true);
  ASSERT_EQ(samples.size(), 300u * kRate / 1000);
  // i lasts from 50 to 150 ms and s from 150 to 250 ms, so i-s covers 100 to 200 ms, samples 1600
  // to 3200. Leaving 520 samples at each end for the neighbours to die away, 2120 to 2680 must be
  // zero.
  const auto silent_from = static_cast<size_t>(0.1 * kRate + 520),
             silent_to = static_cast<size_t>(0.2 * kRate - 520);
  EXPECT_TRUE(std::all_of(samples.begin() + silent_from, samples.begin() + silent_to,
                          [](short v) { return v == 0; }));
  // The first half of i comes from _-i and must be heard; an all-silent rendering would pass the
  // check above.
  EXPECT_NE(*std::max_element(samples.begin(), samples.begin() + silent_from), 0);
}

TEST(DiphoneSynthesis, ResetForgetsPendingInputAndUnreadSound) {
  const DiphoneDatabase database = fixture_database();
  DiphoneSynthesizer synthesizer(database);
  std::string error;
  ASSERT_TRUE(synthesizer.write("_ 50\na 200 50 120\n_ 100\na 300\ni 100\n", error));
  synthesizer.reset();
  short buffer[64];
  EXPECT_EQ(synthesizer.read(buffer, 64), 0);
  // The read before this shows that finished sound is gone; the flush would bring out any phoneme
  // still waiting for its successor.
  synthesizer.flush();
  EXPECT_EQ(synthesizer.read(buffer, 64), 0);
  // And it speaks afterwards as if new.
  ASSERT_TRUE(synthesizer.write("a 100\n#\n", error));
  EXPECT_EQ(read_all(synthesizer), render(database, "a 100\n"));
}

TEST(DiphoneSynthesis, ReadingInSmallPiecesGivesTheSameSamples) {
  const DiphoneDatabase database = fixture_database();
  const std::string lines = "_ 40\na 150 10 100 90 140\ns 80\na 120 50 95\ni 200\n_ 60\n";
  const auto whole = render(database, lines);
  for (int piece : {1, 7, 333}) {
    DiphoneSynthesizer synthesizer(database);
    std::string error;
    std::vector<short> pieces;
    // Written a line at a time, read after each line, as the voice does.
    for (const auto& line : split_lines(lines)) {
      ASSERT_TRUE(synthesizer.write(line, error));
      // A part may be empty while the synthesizer waits for later lines. The cuts between writes
      // and reads must not change a single sample.
      const auto part = read_all(synthesizer, piece);
      pieces.insert(pieces.end(), part.begin(), part.end());
    }
    synthesizer.flush();
    const auto rest = read_all(synthesizer, piece);
    pieces.insert(pieces.end(), rest.begin(), rest.end());
    EXPECT_EQ(pieces, whole) << piece;
  }
}

TEST(DiphoneSynthesis, SoundBecomesReadableBeforeTheFlushWhenThePitchIsKnown) {
  const DiphoneDatabase database = fixture_database();
  DiphoneSynthesizer synthesizer(database);
  std::string error;
  // Neither a flush nor a "#" line follows, so whatever is read was released by the write alone.
  ASSERT_TRUE(synthesizer.write("_ 50\na 200 50 120\ni 200\n_ 100\n", error));
  EXPECT_GT(read_all(synthesizer).size(), 0u);
}

TEST(DiphoneSynthesis, OutputRateAndVolume) {
  const DiphoneDatabase database = fixture_database();
  DiphoneSynthesizer synthesizer(database);
  synthesizer.set_output_rate(8000);
  synthesizer.set_volume(0.5f);
  std::string error;
  ASSERT_TRUE(synthesizer.write("_ 20\na 500 50 100\n_ 20\n#\n", error));
  const auto half_rate = read_all(synthesizer);
  // 20 + 500 + 20 ms are 0.54 s, 4320 samples at the output rate and not at the database's 16000
  // Hz.
  EXPECT_NEAR(static_cast<double>(half_rate.size()), 0.54 * 8000, 2);
  const auto full = render(database, "_ 20\na 500 50 100\n_ 20\n");
  const auto peak = [](const std::vector<short>& s) {
    int p = 0;
    for (short v : s) p = std::max(p, std::abs(static_cast<int>(v)));
    return p;
  };
  // Resampling may shift the peak a little, so anything from about 0.4 to 0.6 of the full peak
  // passes.
  EXPECT_NEAR(peak(half_rate), peak(full) / 2, peak(full) / 10);
}

}  // namespace
}  // namespace zorave::mbrola
