// SPDX-License-Identifier: GPL-3.0-or-later
#include "talk/touch_tones.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/wave_player.h"
#include "platform/virtual/virtual_platform.h"
#include "tests/support/family_fixture.h"
#include "tests/support/temp_dir.h"

namespace zorave::talk {
namespace {

using testing::read_file;
using testing::TempDir;
using Said = std::vector<std::string>;

// A recording of 100 ms at 11025 Hz.
std::string tone_recording() {
  constexpr uint32_t kSamples = 1102;
  std::string image(audio::kWaveHeaderSize + kSamples, static_cast<char>(90));
  audio::build_wave_header(reinterpret_cast<uint8_t*>(image.data()), kSamples, 11025, 1, 8);
  return image;
}

// Touch tones on the virtual platform with the tones of 1, 2, 3, # and the
// star recorded; what is heard is read back from the sound log.
class TouchTonesTest : public ::testing::Test {
 protected:
  TouchTonesTest() {
    testing::FamilySetup setup;
    setup.sound_log = dir_ / "sound.log";
    family_ = std::make_unique<testing::VirtualFamily>(std::move(setup));
    player_ = &family_->family().player();
    TalkingServices& talk = family_->family().talk();
    talk.letters_directory = dir_.make_directory("prompts") + "/";
    talk.character_directory = dir_.make_directory("letras") + "/";
    talk.wait_for_engine_speech();
    for (const char* name : {"1", "2", "3", "#", "X"}) {
      dir_.write("letras/dtmf_" + std::string(name) + ".wav", tone_recording());
    }
    tones_ = &family_->family().tones();
  }

  // The log's lines, each with its virtual time.
  Said said() {
    Said lines;
    const std::string text = read_file(dir_ / "sound.log");
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find('\n', at);
      lines.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return lines;
  }
  std::string tone(const std::string& name) const {
    return "wave " + (dir_ / "letras/dtmf_") + name + ".wav";
  }

  TempDir dir_;
  std::unique_ptr<testing::VirtualFamily> family_;
  audio::WavePlayer* player_ = nullptr;
  TouchTones* tones_ = nullptr;
};

TEST_F(TouchTonesTest, DigitsSoundWithSilenceAfterEachAndACommaPausesASecond) {
  tones_->play_touch_tones("1a2,3 x");
  // Each tone lasts 100 ms and is followed by 100 ms of silence.
  EXPECT_EQ(said(), (Said{"100 " + tone("1") + " 0", "100 pause 100", "300 " + tone("2") + " 0",
                          "300 pause 100", "400 pause 1000", "1500 " + tone("3") + " 0",
                          "1500 pause 100"}));
}

TEST_F(TouchTonesTest, StarHashAndMissingToneAreHandled) {
  tones_->play_touch_tones("*#9");
  const Said lines = said();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].substr(lines[0].find(' ') + 1), tone("X") + " 0");
  EXPECT_EQ(lines[2].substr(lines[2].find(' ') + 1), tone("#") + " 0");
  // The tone of 9 has no recording: nothing is heard, the silence follows.
  EXPECT_EQ(lines[4].substr(lines[4].find(' ') + 1), tone("9") + " -1");
  EXPECT_EQ(lines[5].substr(lines[5].find(' ') + 1), "pause 100");
}

TEST_F(TouchTonesTest, QuickPlaybackIsOffWhileTonesPlayAndComesBack) {
  player_->quick_playback = true;
  tones_->play_touch_tones("1");
  EXPECT_TRUE(player_->quick_playback);
  // Played at its own speed, the tone took its full 100 ms.
  EXPECT_EQ(said().front(), "100 " + tone("1") + " 0");
}

TEST(TouchToneFiles, OnlyDiallingCharactersHaveATone) {
  testing::VirtualFamily family;
  family->talk().character_directory = "/som/";
  TouchTones& tones = family->tones();
  EXPECT_EQ(tones.tone_file('0'), "/som/dtmf_0.wav");
  EXPECT_EQ(tones.tone_file('*'), "/som/dtmf_X.wav");
  EXPECT_EQ(tones.tone_file('#'), "/som/dtmf_#.wav");
  for (const char other : {'X', 'a', ',', ' ', '\xE7', '\0'}) EXPECT_EQ(tones.tone_file(other), "");
}

}  // namespace
}  // namespace zorave::talk
