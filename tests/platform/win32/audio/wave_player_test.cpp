// SPDX-License-Identifier: GPL-3.0-or-later
// The wave player on the Windows wave-out device, with the console of a
// platform without a window, under Wine with ALSA's file device: a
// prompt's samples reach the device as the player's buffers hold them, and
// a key typed while it plays cuts it within one buffer.
#include "audio/wave_player.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/console.h"
#include "platform/no_window.h"
#include "platform/win32/win32_tone.h"
#include "platform/win32/win32_wave_out.h"
#include "tests/audio/wav_builder.h"
#include "tests/platform/win32/audio/sound_files.h"
#include "tests/support/temp_dir.h"

namespace zorave::audio {
namespace {

using testing::heard;
using testing::pattern;
using testing::wav_file;

// The event queue a device is made over, which types a key once the
// device has given back its first buffer.
class KeyAfterFirstBuffer : public platform::EventQueue {
 public:
  explicit KeyAfterFirstBuffer(platform::EventQueue& events) : events_(events) {}
  bool peek(platform::Message& out) override { return events_.peek(out); }
  void wait() override { events_.wait(); }
  void post(const platform::Message& message) override {
    events_.post(message);
    if (message.type != platform::MessageType::WaveDone || !armed_) return;
    armed_ = false;
    platform::Message key;
    key.type = platform::MessageType::Char;
    key.code = 'x';
    events_.post(key);
  }
  bool armed_ = false;

 private:
  platform::EventQueue& events_;
};

class WaveOutAudio : public platform::AudioDriver {
 public:
  explicit WaveOutAudio(platform::EventQueue& events) : key_(events), wave_out_(key_, nullptr) {}
  platform::WaveOut& wave_out() override { return wave_out_; }
  platform::TonePlayer& tone() override { return tone_; }

  KeyAfterFirstBuffer key_;
  platform::Win32WaveOut wave_out_;
  platform::Win32TonePlayer tone_;
};

class Win32WavePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (testing::sound_directory().empty() || testing::without_sound_device()) {
      GTEST_SKIP() << "runs through scripts/wine-sound-to-files";
    }
    testing::remove_sound_files();
    platform_ = std::make_unique<platform::NoWindowPlatform>([this](platform::EventQueue& events) {
      auto audio = std::make_unique<WaveOutAudio>(events);
      audio_ = audio.get();
      return audio;
    });
    console_ = std::make_unique<console::Console>(platform_->platform());
    player_ =
        std::make_unique<WavePlayer>(*console_, audio_->wave_out_, platform_->platform().files);
  }
  std::string file(const std::string& bytes) { return dir_.write("sound.wav", bytes); }

  testing::TempDir dir_;
  std::unique_ptr<platform::NoWindowPlatform> platform_;
  WaveOutAudio* audio_ = nullptr;
  std::unique_ptr<console::Console> console_;
  std::unique_ptr<WavePlayer> player_;
};

TEST_F(Win32WavePlayerTest, APromptIsHeardAsThePlayersBuffersHoldIt) {
  // Two pieces: 65534 bytes and 4466.
  const std::string samples = pattern(70000);
  EXPECT_EQ(player_->play_wave_file(file(wav_file(11025, 1, 8, samples))), 0);
  EXPECT_FALSE(audio_->wave_out_.is_open());
  const auto sounds = heard("11025-8-1");
  ASSERT_EQ(sounds.size(), 1u);
  // A piece of mono 8-bit sound shorter than a whole buffer ends on the
  // midpoint.
  std::string expected = samples;
  expected[69999] = static_cast<char>(128);
  EXPECT_EQ(testing::first_difference(sounds[0], expected), expected.size());
  EXPECT_TRUE(testing::silent_from(sounds[0], expected.size(), 128));
}

TEST_F(Win32WavePlayerTest, AKeyCutsThePromptWithinOneBuffer) {
  // Four pieces of 65534 bytes, 0.74 s each.
  const std::string samples = pattern(4 * 65534);
  audio_->key_.armed_ = true;
  EXPECT_EQ(player_->play_wave_file(file(wav_file(44100, 1, 16, samples))), 0);
  EXPECT_FALSE(audio_->wave_out_.is_open());
  // The key stays for its reader.
  EXPECT_TRUE(console_->key_available());
  const auto sounds = heard("44100-16-1");
  ASSERT_EQ(sounds.size(), 1u);
  // The sound was heard up to a point past its first buffer and before
  // the end of the second, then silence.
  const std::string& sound = sounds[0];
  const size_t heard_bytes = testing::first_difference(sound, samples);
  EXPECT_GE(heard_bytes, 65534u);
  EXPECT_LT(heard_bytes, 2 * 65534u);
  EXPECT_TRUE(testing::silent_from(sound, heard_bytes, 0));
}

}  // namespace
}  // namespace zorave::audio
