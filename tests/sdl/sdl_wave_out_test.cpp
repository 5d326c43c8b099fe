// SPDX-License-Identifier: GPL-3.0-or-later
// The SDL wave-out device on SDL's disk audio driver, which writes what the
// device was given to a file, in real time.
#include "platform/sdl/sdl_wave_out.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/posix_event_queue.h"
#include "tests/audio/wav_builder.h"
#include "tests/support/temp_dir.h"

namespace zorave::platform {
namespace {

using namespace std::chrono_literals;
namespace result = wave_result;

class SdlWaveOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
  }

  // The tags of the buffers that came back, waiting up to a generous limit
  // for `count` of them.
  std::vector<uintptr_t> returned(size_t count) {
    std::vector<uintptr_t> tags;
    const auto give_up = std::chrono::steady_clock::now() + 20s;
    while (tags.size() < count && std::chrono::steady_clock::now() < give_up) {
      Message message;
      if (events_.peek(message)) {
        if (message.type == MessageType::WaveDone) tags.push_back(message.param1);
      } else {
        std::this_thread::sleep_for(1ms);
      }
    }
    return tags;
  }
  // Waits until the device has asked for sound `more` times beyond `since`.
  static void wait_for(const std::function<uint64_t()>& counter, uint64_t target) {
    const auto give_up = std::chrono::steady_clock::now() + 20s;
    while (counter() < target && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(1ms);
    }
  }
  // Plays the buffers to their end and gives back what the driver wrote
  // (complete once the device is gone).
  std::string play(const WaveFormat& format, const std::vector<std::string>& buffers) {
    play_on_device(format, buffers);
    return testing::read_file(output_);
  }
  void play_on_device(const WaveFormat& format, const std::vector<std::string>& buffers) {
    SdlWaveOut device(events_);
    EXPECT_EQ(device.open(format), result::kOk);
    EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
    for (size_t k = 0; k < buffers.size(); ++k) {
      EXPECT_EQ(device.write(reinterpret_cast<const uint8_t*>(buffers[k].data()), buffers[k].size(),
                             k + 1),
                result::kOk);
    }
    std::vector<uintptr_t> expected(buffers.size());
    for (size_t k = 0; k < expected.size(); ++k) expected[k] = k + 1;
    EXPECT_EQ(returned(buffers.size()), expected);
    // Once the device asks again and gets silence, the last sound is written.
    const uint64_t silent = device.silent_callbacks();
    wait_for([&] { return device.silent_callbacks(); }, silent + 2);
    device.close();
  }

  void reset_while_playing(SdlWaveOut& device, const std::vector<std::string>& buffers);

  testing::TempDir dir_;
  std::string output_ = dir_ / "out.raw";
  PosixEventQueue events_;
};

TEST_F(SdlWaveOutTest, PlaysBuffersInOrderSampleForSample) {
  const std::vector<std::string> buffers = {testing::pattern(1000, 1), testing::pattern(333, 2),
                                            testing::pattern(2000, 3)};
  const std::string written = play({11025, 8, 1}, buffers);
  const std::string sound = buffers[0] + buffers[1] + buffers[2];
  const size_t at = written.find(sound);
  ASSERT_NE(at, std::string::npos);
  // Silence before and after it.
  EXPECT_EQ(written.substr(0, at), std::string(at, '\x80'));
  EXPECT_EQ(written.find_first_not_of('\x80', at + sound.size()), std::string::npos);
}

TEST_F(SdlWaveOutTest, AFrameCutByTheEndOfABufferGoesOnInTheNext) {
  // 16-bit stereo frames are 4 bytes; these buffers end inside frames.
  const std::vector<std::string> buffers = {testing::pattern(4410 * 4 + 2, 4),
                                            testing::pattern(4410 * 4 + 2, 5)};
  const std::string written = play({44100, 16, 2}, buffers);
  const size_t at = written.find(buffers[0] + buffers[1]);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(at % 4, 0u);
}

TEST_F(SdlWaveOutTest, ResetGivesEveryBufferBackAtOnceAndTheSoundStops) {
  // Four buffers of six seconds each; the reset comes long before their end.
  std::vector<std::string> buffers;
  for (int k = 0; k < 4; ++k) buffers.push_back(testing::pattern(65534, k));
  {
    SdlWaveOut device(events_);
    reset_while_playing(device, buffers);
  }
  const std::string written = testing::read_file(output_);
  const size_t first = written.find_first_not_of('\x80');
  const size_t last = written.find_last_not_of('\x80');
  ASSERT_NE(first, std::string::npos);
  const std::string heard = written.substr(first, last + 1 - first);
  EXPECT_LT(heard.size(), buffers[0].size());
  EXPECT_EQ(heard, buffers[0].substr(0, heard.size()));
  EXPECT_GT(written.size() - last - 1, 0u);  // silence after the reset
}

void SdlWaveOutTest::reset_while_playing(SdlWaveOut& device,
                                         const std::vector<std::string>& buffers) {
  ASSERT_EQ(device.open({11025, 8, 1}), result::kOk);
  for (size_t k = 0; k < buffers.size(); ++k) {
    ASSERT_EQ(
        device.write(reinterpret_cast<const uint8_t*>(buffers[k].data()), buffers[k].size(), k + 1),
        result::kOk);
  }
  wait_for([&] { return device.sounding_callbacks(); }, 3);
  device.reset();
  // Every buffer is back the moment reset returns.
  std::vector<uintptr_t> tags;
  Message message;
  while (events_.peek(message)) {
    if (message.type == MessageType::WaveDone) tags.push_back(message.param1);
  }
  EXPECT_EQ(tags, (std::vector<uintptr_t>{1, 2, 3, 4}));
  const uint64_t silent = device.silent_callbacks();
  wait_for([&] { return device.silent_callbacks(); }, silent + 3);
  device.close();
}

TEST_F(SdlWaveOutTest, AClosedDeviceLingersForTheNextSoundOfItsFormat) {
  SdlWaveOut device(events_, 50ms);
  ASSERT_EQ(device.open({11025, 8, 1}), result::kOk);
  device.close();
  EXPECT_TRUE(device.holds_sdl_device());
  const uint8_t byte = 1;
  EXPECT_EQ(device.write(&byte, 1, 1), result::kInvalidHandle);  // closed all the same
  ASSERT_EQ(device.open({11025, 8, 1}), result::kOk);
  device.close();
  // Idle, it is closed by itself; a sound of any format opens it again.
  const auto give_up = std::chrono::steady_clock::now() + 20s;
  while (device.holds_sdl_device() && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_FALSE(device.holds_sdl_device());
  ASSERT_EQ(device.open({22050, 16, 2}), result::kOk);
  EXPECT_TRUE(device.holds_sdl_device());
  device.close();
  // Another format closes a lingering device at once and opens its own.
  ASSERT_EQ(device.open({16000, 16, 1}), result::kOk);
  device.close();
}

TEST_F(SdlWaveOutTest, OpenReportsFormatsInUseAndDriverFailures) {
  SdlWaveOut device(events_);
  const uint8_t byte = 1;
  EXPECT_EQ(device.write(&byte, 1, 1), result::kInvalidHandle);
  EXPECT_EQ(device.open({11025, 24, 1}), result::kBadFormat);
  EXPECT_EQ(device.open({11025, 8, 6}), result::kBadFormat);
  ASSERT_EQ(device.open({22050, 16, 1}), result::kOk);
  EXPECT_EQ(device.open({22050, 16, 1}), result::kAlreadyInUse);
  device.close();
  // The disk driver cannot create its file: opening fails with an error.
  ::setenv("SDL_DISKAUDIOFILE", (dir_ / "missing/out.raw").c_str(), 1);
  EXPECT_NE(device.open({16000, 16, 1}), result::kOk);
}

TEST_F(SdlWaveOutTest, TheFirstFailureToOpenIsToldOnceWithSdlsReason) {
  ::setenv("SDL_AUDIODRIVER", "nonexistent", 1);
  SdlWaveOut device(events_);
  std::vector<std::string> reports;
  device.on_first_failure([&](std::string_view reason) { reports.emplace_back(reason); });
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(device.open({11025, 8, 1}), result::kNoDriver);
  EXPECT_EQ(device.open({11025, 24, 1}), result::kBadFormat);
  EXPECT_EQ(device.open({22050, 16, 1}), result::kNoDriver);
  const std::string errors = ::testing::internal::GetCapturedStderr();
  const std::string reason = "Audio target 'nonexistent' not available";
  EXPECT_EQ(reports, std::vector<std::string>{reason});
  EXPECT_EQ(errors,
            std::string(program_invocation_short_name) + ": no sound device: " + reason + "\n");
}

TEST(SdlWaveOutFrames, AboutTenMillisecondsAsAPowerOfTwo) {
  EXPECT_EQ(SdlWaveOut::device_frames(11025), 128);
  EXPECT_EQ(SdlWaveOut::device_frames(16537), 128);
  EXPECT_EQ(SdlWaveOut::device_frames(22050), 256);
  EXPECT_EQ(SdlWaveOut::device_frames(44100), 512);
  EXPECT_EQ(SdlWaveOut::device_frames(100), 16);
}

}  // namespace
}  // namespace zorave::platform
