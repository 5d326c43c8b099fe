// SPDX-License-Identifier: GPL-3.0-or-later
// The simple sound player of Windows, under Wine with ALSA's file device:
// the tone loops from memory until it is stopped, and stopping it ends the
// sound without waiting for the loop.
#include <gtest/gtest.h>
#include <windows.h>

#include <span>
#include <string>
#include <vector>

#include "platform/win32/win32_tone.h"
#include "riff/wave_format.h"
#include "tests/audio/wav_builder.h"
#include "tests/platform/win32/audio/sound_files.h"

namespace zorave::platform {
namespace {

using testing::heard;
using testing::pattern;

std::vector<uint8_t> tone_image(const std::string& samples) {
  return riff::wave_image(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(samples.data()), samples.size()),
      {.samples_per_second = 11025, .bits_per_sample = 8, .channels = 1});
}

// All the sound files of the format, one after the other.
std::string everything_heard() {
  std::string all;
  for (const std::string& sound : heard("11025-8-1")) all += sound;
  return all;
}

class Win32ToneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testing::sound_directory().empty() || testing::without_sound_device()) {
      GTEST_SKIP() << "runs through scripts/wine-sound-to-files";
    }
    testing::remove_sound_files();
  }
};

TEST_F(Win32ToneTest, TheToneLoopsUntilItIsStopped) {
  const std::string samples = pattern(400);  // 36 ms
  const std::vector<uint8_t> image = tone_image(samples);
  Win32TonePlayer tone;
  tone.play_looping(image.data(), image.size());
  EXPECT_TRUE(tone.is_playing());
  // Until the loop has gone round a few times.
  for (int k = 0;
       k < 300 && everything_heard().find(samples + samples + samples) == std::string::npos; ++k) {
    Sleep(10);
  }
  tone.stop();
  EXPECT_FALSE(tone.is_playing());
  EXPECT_NE(everything_heard().find(samples + samples + samples), std::string::npos);
  // Stopped: nothing more is heard.
  Sleep(300);
  const size_t after_stop = everything_heard().size();
  Sleep(300);
  EXPECT_EQ(everything_heard().size(), after_stop);
}

TEST_F(Win32ToneTest, AnImageShorterThanItsHeaderSaysIsNotPlayed) {
  const std::vector<uint8_t> image = tone_image(pattern(400));
  Win32TonePlayer tone;
  tone.play_looping(image.data(), image.size() - 1);
  EXPECT_FALSE(tone.is_playing());
  tone.play_looping(image.data(), 20);
  EXPECT_FALSE(tone.is_playing());
  Sleep(200);
  EXPECT_EQ(everything_heard(), "");
}

}  // namespace
}  // namespace zorave::platform
