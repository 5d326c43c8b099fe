// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/tone.h"

#include <gtest/gtest.h>

#include "platform/virtual/virtual_clock.h"
#include "platform/virtual/virtual_tone.h"
#include "riff/little_endian.h"

namespace zorave::console {
namespace {

// Checks the WAV image that tone_recording builds for a square wave, and the way ToneSounder
// starts and stops tones on a player. The header is read at fixed offsets: lengths at 4 and 40,
// the sample rate at 24, the sample size at 34, with the samples from 44 on. read_u32 gets a bare
// pointer, so the image size is asserted before the reads. The sounder runs on a virtual clock,
// which makes its times exact.
uint32_t read32(const std::vector<uint8_t>& image, size_t at) {
  return riff::read_u32(image.data() + at);
}

TEST(Tone, RecordingOfASquareWave) {
  struct Case {
    int frequency;
    // At 800 Hz the period is 13 samples, so the limit is 11012; the period start at 44 + 10969 =
    // 11013 is the first past it, and the data is 10969 bytes long.
    uint32_t data_length;
  };
  // The data ends at the first period start past 11025 - period.
  const Case cases[] = {{800, 10969}, {1600, 10976}, {400, 10969}, {100, 10914},  {11025, 10981},
                        {1, 0},       {0, 0},        {-5, 0},      {50000, 10981}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> image = tone_recording(c.frequency);
    ASSERT_EQ(image.size(), 11071u) << c.frequency;
    EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "RIFF");
    EXPECT_EQ(read32(image, 4), c.data_length + 36) << c.frequency;
    EXPECT_EQ(read32(image, 24), 11025u);
    EXPECT_EQ(image[34], 8);
    EXPECT_EQ(read32(image, 40), c.data_length) << c.frequency;
    // With no data, the byte before offset 44 belongs to the header.
    if (c.data_length > 0) {
      EXPECT_EQ(image[44 + c.data_length - 1], 128) << c.frequency;
    }
  }
}

TEST(Tone, PeriodsStartAtTheirShareOfTheRate) {
  // 800 Hz: periods of 13 samples starting at 44 + k x 11025 div 800, so
  // some are 14 long: each is 6 low samples, then high up to the next.
  const std::vector<uint8_t> image = tone_recording(800);
  const std::vector<uint8_t> first(image.begin() + 44, image.begin() + 71);
  const std::vector<uint8_t> expected = {96,  96,  96,  96,  96,  96,  160, 160, 160,
                                         160, 160, 160, 160, 96,  96,  96,  96,  96,
                                         96,  160, 160, 160, 160, 160, 160, 160, 160};
  EXPECT_EQ(first, expected);
  EXPECT_EQ(image[71], 96);
}

TEST(Tone, SounderReplacesAndStopsTheTone) {
  platform::VirtualClock clock(platform::DateTime{});
  platform::VirtualTonePlayer player(clock);
  ToneSounder sounder(player);
  sounder.sound_tone(800);
  clock.sleep(30);
  sounder.sound_tone(1600);
  clock.sleep(20);
  sounder.stop_tone();
  ASSERT_EQ(player.tones().size(), 2u);
  EXPECT_EQ(player.tones()[0].stop_ms, std::optional<uint64_t>(30));
  // The second tone starts in the same millisecond in which the first stops.
  EXPECT_EQ(player.tones()[1].start_ms, 30u);
  EXPECT_EQ(player.tones()[1].stop_ms, std::optional<uint64_t>(50));
  EXPECT_FALSE(player.playing());
}

}  // namespace
}  // namespace zorave::console
