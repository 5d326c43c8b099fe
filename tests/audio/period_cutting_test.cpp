// SPDX-License-Identifier: GPL-3.0-or-later
// Period cutting against small cases worked out by hand.
#include "audio/period_cutting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace zorave::audio {
namespace {

std::vector<uint8_t> append(std::vector<uint8_t> to, const std::vector<uint8_t>& from, size_t first,
                            size_t last) {
  to.insert(to.end(), from.begin() + static_cast<long>(first),
            from.begin() + static_cast<long>(last) + 1);
  return to;
}

// A quiet background between 100 and 149 with peaks of 200 at `peaks`.
std::vector<uint8_t> background_with_peaks(size_t n, const std::vector<size_t>& peaks) {
  std::vector<uint8_t> bytes(n);
  for (size_t k = 0; k < n; ++k) bytes[k] = static_cast<uint8_t>(100 + k % 50);
  for (size_t at : peaks) bytes[at] = 200;
  return bytes;
}

TEST(PeriodCutting, NarrowsSixteenBitSamplesToTheirHighByte) {
  std::vector<uint8_t> bytes = {0x34, 0x12, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F, 0x00, 0x00, 0x55};
  EXPECT_EQ(narrow_to_8_bit(bytes.data(), bytes.size()), 5u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 5),
            (std::vector<uint8_t>{0x92, 0x7F, 0x00, 0xFF, 0x80}));
}

TEST(PeriodCutting, LeavesPiecesBelow1000BytesUncut) {
  std::vector<uint8_t> bytes = background_with_peaks(999, {210, 300, 400});
  const std::vector<uint8_t> before = bytes;
  EXPECT_EQ(cut_periods(bytes.data(), bytes.size(), 8, 11025), 999u);
  EXPECT_EQ(bytes, before);
  // 1998 bytes of 16-bit sound are 999 bytes once narrowed: not cut either.
  std::vector<uint8_t> wide(1998, 0x40);
  EXPECT_EQ(cut_periods(wide.data(), wide.size(), 16, 11025), 999u);
  EXPECT_EQ(wide[998], 0xC0);
}

TEST(PeriodCutting, KeepsEveryOtherPeriodBetweenPeaksAt11025) {
  // First peak in 200..330: 210 (the first of the equal ones). Then the
  // windows 290..340 and 380..430 find 300 and 400; 480..530 and 580..630
  // find 500 and 600; 680..730 and 780..830 find 700 and 800. Reading stops
  // at 800, which is not below 1000 - 260.
  std::vector<uint8_t> bytes = background_with_peaks(1000, {210, 300, 400, 500, 600, 700, 800});
  const std::vector<uint8_t> original = bytes;
  std::vector<uint8_t> expected(original.begin(), original.begin() + 210);
  expected = append(expected, original, 300, 400);
  expected = append(expected, original, 500, 600);
  expected = append(expected, original, 700, 800);
  // The byte left at position 513 is 113, close enough to 128: no tail.
  ASSERT_EQ(cut_periods(bytes.data(), bytes.size(), 8, 11025), 513u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 513), expected);
}

TEST(PeriodCutting, GoesOnUntilTheWritePositionIsNearTheMidpoint) {
  std::vector<uint8_t> bytes = background_with_peaks(1000, {210, 300, 400, 500, 600, 700, 800});
  bytes[513] = bytes[514] = bytes[515] = 60;
  const std::vector<uint8_t> original = bytes;
  // After the cut the write position is 513 and the read position 800: the
  // bytes at 513, 514 and 515 are far from 128, so 800..802 are copied on.
  ASSERT_EQ(cut_periods(bytes.data(), bytes.size(), 8, 11025), 516u);
  EXPECT_EQ(bytes[513], original[800]);
  EXPECT_EQ(bytes[514], original[801]);
  EXPECT_EQ(bytes[515], original[802]);
  EXPECT_EQ(bytes[324], original[513]);  // moved with the period 500..600
}

TEST(PeriodCutting, OtherRatesUseTheWiderSpacingWithinThePiece) {
  // At 16000 the first peak is looked for in 800..1320, which a piece of
  // 1100 bytes ends inside: the search stops at its end. With the read
  // position at 1050, no period is cut; the tail copies the peak itself.
  std::vector<uint8_t> bytes(1100, 128);
  bytes[1050] = 200;
  EXPECT_EQ(cut_periods(bytes.data(), bytes.size(), 8, 16000), 1051u);
  // 11025 is the only rate of the narrow spacing: at 16537 (11025 played
  // quickly) the same piece as before is cut differently.
  std::vector<uint8_t> quick = background_with_peaks(1000, {210, 300, 400, 500, 600, 700, 800});
  const std::vector<uint8_t> original = quick;
  // First peak in 800..999: 800; no loop (800 + 1040 >= 1000). The tail
  // copies from 800 on while the byte at the write position is more than 20
  // from 128: 200 at 800, then 101..107; 108 at 808 ends it.
  const size_t kept = cut_periods(quick.data(), quick.size(), 8, 16537);
  EXPECT_EQ(kept, 808u);
  EXPECT_EQ(std::vector<uint8_t>(quick.begin(), quick.begin() + 800),
            std::vector<uint8_t>(original.begin(), original.begin() + 800));
}

TEST(PeriodCutting, SilenceAtTheLowestValueStillMovesOn) {
  // No byte above 0 anywhere: the first peak is 0, and each step keeps 81
  // bytes (80..160 past the read position) and moves on by 160. Thirty
  // steps bring reading to 4800 (not below 5000 - 260) and writing to 2430;
  // the tail copies the last 200 bytes, as 0 is far from 128.
  std::vector<uint8_t> bytes(5000, 0);
  EXPECT_EQ(cut_periods(bytes.data(), bytes.size(), 8, 11025), 2630u);
}

// Silence, a tone of `amplitude` levels around the midpoint and silence
// again: speech between word gaps.
std::vector<uint8_t> tone_between_silences(size_t silence, size_t tone, double amplitude) {
  std::vector<uint8_t> bytes(silence, 128);
  for (size_t k = 0; k < tone; ++k) {
    const double phase = 2.0 * std::numbers::pi * static_cast<double>(k) / 85.0;
    bytes.push_back(static_cast<uint8_t>(std::lround(128.0 + amplitude * std::sin(phase))));
  }
  bytes.insert(bytes.end(), silence, 128);
  return bytes;
}

// The largest step from a run of exact silence to its neighbour.
int largest_step_at_silence(const std::vector<uint8_t>& s, size_t n) {
  int largest = 0;
  for (size_t at = 2; at + 1 < n; ++at) {
    if (s[at - 1] == 128 && s[at - 2] == 128) largest = std::max(largest, std::abs(s[at] - 128));
    if (s[at] == 128 && s[at + 1] == 128) largest = std::max(largest, std::abs(s[at - 1] - 128));
  }
  return largest;
}

TEST(PeriodCutting, SoundNextToSilenceIsFadedNotCutOpen) {
  for (const size_t silence : {300u, 333u, 371u}) {
    std::vector<uint8_t> bytes = tone_between_silences(silence, 35 * 85, 100.0);
    const size_t n = cut_periods(bytes.data(), bytes.size(), 8, 11025);
    EXPECT_LT(n, bytes.size());
    // The tone rises from silence by at most 8 levels a sample (100 x 2 pi
    // / 85); a fade over 2 ms (22 samples) keeps within that.
    EXPECT_LE(largest_step_at_silence(bytes, n), 8) << silence;
  }
}

}  // namespace
}  // namespace zorave::audio
