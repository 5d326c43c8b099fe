// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows wave-out device, under Wine with ALSA's file device: the
// sound's own format and bytes reach the device in order, every buffer
// comes back through the message pump (to a window of the device's own or
// to the console window), and a reset or a close gives back at once what
// is still queued.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/win32/win32_event_queue.h"
#include "platform/win32/win32_wave_out.h"
#include "tests/audio/wav_builder.h"
#include "tests/platform/win32/audio/sound_files.h"

namespace zorave::platform {
namespace {

namespace result = wave_result;
using testing::heard;
using testing::pattern;
using testing::silent_from;
using testing::tags_of;
using testing::wave_done_messages;

std::string name_of(const WaveFormat& format) {
  return std::to_string(format.samples_per_second) + "-" + std::to_string(format.bits_per_sample) +
         "-" + std::to_string(format.channels);
}

class Win32WaveOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testing::sound_directory().empty() || testing::without_sound_device()) {
      GTEST_SKIP() << "runs through scripts/wine-sound-to-files";
    }
    testing::remove_sound_files();
  }
  int write(Win32WaveOut& device, const std::string& bytes, uintptr_t tag) {
    return device.write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), tag);
  }

  Win32EventQueue events_;
};

TEST_F(Win32WaveOutTest, EachFormatIsPlayedAsGivenAndTheBuffersComeBackInOrder) {
  // 16537: quick playback's rate for 11025.
  const WaveFormat formats[] = {
      {11025, 8, 1}, {16537, 8, 1}, {16000, 16, 1}, {22050, 16, 2}, {44100, 8, 2}};
  for (const WaveFormat& format : formats) {
    SCOPED_TRACE(name_of(format));
    // Whole frames of every format; the last one a short buffer.
    const std::vector<std::string> buffers = {pattern(4000, 1), pattern(6000, 2), pattern(256, 3)};
    {
      Win32WaveOut device(events_, nullptr);
      std::vector<std::string> reports;
      device.on_first_failure([&](std::string_view reason) { reports.emplace_back(reason); });
      ASSERT_EQ(device.open(format), result::kOk);
      EXPECT_NE(device.notified_window(), nullptr);
      EXPECT_EQ(device.open(format), result::kAlreadyInUse);
      for (size_t k = 0; k < buffers.size(); ++k) {
        ASSERT_EQ(write(device, buffers[k], 10 + k), result::kOk);
      }
      const auto done = wave_done_messages(events_, buffers.size());
      EXPECT_EQ(tags_of(done), (std::vector<uintptr_t>{10, 11, 12}));
      for (const auto& message : done) EXPECT_EQ(message.param2, 0u);
      device.close();
      EXPECT_FALSE(device.is_open());
      EXPECT_TRUE(reports.empty());
    }
    const auto sounds = heard(name_of(format));
    ASSERT_EQ(sounds.size(), 1u);
    const std::string played = buffers[0] + buffers[1] + buffers[2];
    EXPECT_EQ(testing::first_difference(sounds[0], played), played.size());
    // The device ran on with silence only.
    EXPECT_TRUE(silent_from(sounds[0], played.size(), format.silence()));
  }
}

TEST_F(Win32WaveOutTest, AFrameCutByABuffersEndGoesOnInTheNext) {
  const WaveFormat stereo16{22050, 16, 2};
  // 4001 + 3003 bytes: the first buffer ends one byte into a frame.
  const std::vector<std::string> buffers = {pattern(4001, 4), pattern(3003, 5)};
  {
    Win32WaveOut device(events_, nullptr);
    ASSERT_EQ(device.open(stereo16), result::kOk);
    for (size_t k = 0; k < buffers.size(); ++k) ASSERT_EQ(write(device, buffers[k], k + 1), 0);
    EXPECT_EQ(tags_of(wave_done_messages(events_, 2)), (std::vector<uintptr_t>{1, 2}));
  }
  const auto sounds = heard(name_of(stereo16));
  ASSERT_EQ(sounds.size(), 1u);
  // 7004 bytes: 1751 whole frames.
  const std::string played = buffers[0] + buffers[1];
  EXPECT_EQ(testing::first_difference(sounds[0], played), played.size());
}

TEST_F(Win32WaveOutTest, AResetAndACloseGiveBackEveryQueuedBufferAtOnce) {
  const WaveFormat format{44100, 16, 2};
  const std::string long_buffer = pattern(65536);  // 0.37 s each
  Win32WaveOut device(events_, nullptr);
  ASSERT_EQ(device.open(format), result::kOk);
  for (uintptr_t tag = 1; tag <= 4; ++tag) ASSERT_EQ(write(device, long_buffer, tag), 0);
  device.reset();
  EXPECT_EQ(tags_of(wave_done_messages(events_, 4)), (std::vector<uintptr_t>{1, 2, 3, 4}));
  // The device stays open after a reset and plays on.
  ASSERT_EQ(write(device, long_buffer, 5), result::kOk);
  ASSERT_EQ(write(device, long_buffer, 6), result::kOk);
  // Closing gives the queued buffers back without waiting for the pump.
  device.close();
  Message message;
  std::vector<uintptr_t> tags;
  while (events_.peek(message)) {
    if (message.type == MessageType::WaveDone) tags.push_back(message.param1);
  }
  EXPECT_EQ(tags, (std::vector<uintptr_t>{5, 6}));
  // The closed device's notifications do not bring them back twice.
  Sleep(200);
  EXPECT_FALSE(events_.peek(message));
  EXPECT_EQ(write(device, long_buffer, 7), result::kInvalidHandle);
  // It opens again, and nothing of the cut buffers' sound was played out.
  ASSERT_EQ(device.open(format), result::kOk);
  device.close();
  const auto sounds = heard(name_of(format));
  ASSERT_FALSE(sounds.empty());
  EXPECT_LT(sounds[0].size(), 6 * long_buffer.size());
}

TEST_F(Win32WaveOutTest, AFormatNoDeviceTakesIsRefusedBeforeTheSystemIsAsked) {
  Win32WaveOut device(events_, nullptr);
  bool reported = false;
  device.on_first_failure([&](std::string_view) { reported = true; });
  EXPECT_EQ(device.open({11025, 12, 1}), result::kBadFormat);
  EXPECT_EQ(device.open({50, 8, 1}), result::kBadFormat);
  EXPECT_FALSE(device.is_open());
  EXPECT_FALSE(reported);
}

// A console window as the windowed platform gives it: a window of the
// thread whose procedure hands messages to the hooks registered for them.
class FakeConsole : public Win32ConsoleHandle {
 public:
  FakeConsole()
      : window_(MM_WOM_DONE, [this](WPARAM wparam, LPARAM lparam) {
          ++handled_;
          if (hooks_.count(MM_WOM_DONE)) hooks_[MM_WOM_DONE](window_.handle(), wparam, lparam);
        }) {}
  HWND console_window() const override { return exists_ ? window_.handle() : nullptr; }
  void set_message_hook(UINT message, MessageHook hook) override {
    if (hook) {
      hooks_[message] = std::move(hook);
    } else {
      hooks_.erase(message);
    }
  }

  bool exists_ = true;
  int handled_ = 0;
  std::map<UINT, MessageHook> hooks_;

 private:
  Win32MessageWindow window_;
};

TEST_F(Win32WaveOutTest, TheConsoleWindowTakesTheNotificationsWhileItExists) {
  FakeConsole console;
  const WaveFormat format{11025, 8, 1};
  const std::string sound = pattern(3000);
  {
    Win32WaveOut device(events_, &console);
    EXPECT_EQ(console.hooks_.count(MM_WOM_DONE), 1u);
    ASSERT_EQ(device.open(format), result::kOk);
    EXPECT_EQ(device.notified_window(), console.console_window());
    ASSERT_EQ(write(device, sound, 1), result::kOk);
    EXPECT_EQ(tags_of(wave_done_messages(events_, 1)), std::vector<uintptr_t>{1});
    EXPECT_EQ(console.handled_, 1);
    device.close();

    // Before the console's window is made, the device's own window serves.
    console.exists_ = false;
    ASSERT_EQ(device.open(format), result::kOk);
    EXPECT_NE(device.notified_window(), nullptr);
    ASSERT_EQ(write(device, sound, 2), result::kOk);
    EXPECT_EQ(tags_of(wave_done_messages(events_, 1)), std::vector<uintptr_t>{2});
    EXPECT_EQ(console.handled_, 1);
  }
  EXPECT_EQ(console.hooks_.count(MM_WOM_DONE), 0u);
  EXPECT_EQ(heard(name_of(format)).size(), 2u);
}

// Only with the system's sound device missing (ZORAVE_NO_SOUND_DEVICE=1).
TEST(Win32WaveOutWithoutDevice, TheFirstFailureIsToldOnceWithTheSystemsText) {
  if (!testing::without_sound_device()) GTEST_SKIP() << "needs ZORAVE_NO_SOUND_DEVICE=1";
  Win32EventQueue events;
  Win32WaveOut device(events, nullptr);
  std::vector<std::string> reports;
  device.on_first_failure([&](std::string_view reason) { reports.emplace_back(reason); });
  const int first = device.open({11025, 8, 1});
  EXPECT_NE(first, result::kOk);
  EXPECT_NE(first, result::kAlreadyInUse);
  EXPECT_FALSE(device.is_open());
  EXPECT_NE(device.open({22050, 16, 1}), result::kOk);
  ASSERT_EQ(reports.size(), 1u);
  // The system's own words, not a number.
  EXPECT_GT(reports[0].size(), 10u) << reports[0];
  EXPECT_EQ(reports[0].find("error "), std::string::npos) << reports[0];
  EXPECT_EQ(device.write(reinterpret_cast<const uint8_t*>("abcd"), 4, 1), result::kInvalidHandle);
}

}  // namespace
}  // namespace zorave::platform
