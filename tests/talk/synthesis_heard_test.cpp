// SPDX-License-Identifier: GPL-3.0-or-later
// The synthesizer heard through the talking services and the wave player on
// the virtual platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "audio/silence_fade.h"
#include "audio/wave_player.h"
#include "config/configuration.h"
#include "console/console.h"
#include "platform/virtual/virtual_platform.h"
#include "synth/synthesizer.h"
#include "talk/speech.h"
#include "talk/synthesizer_settings.h"
#include "tests/support/family_fixture.h"
#include "tests/synth/synth_fixture.h"

namespace zorave::synth::testing {
namespace {

class SynthesisHeardTest : public ::testing::Test {
 protected:
  void start(const std::string& script, const std::string& speed_keys) {
    // The speed keys are appended last so that they fall into the SINTETIZADOR section. They must
    // end in 3, the speed whose settings are read below.
    root_.write("sys/" + config::kSettingsFileName,
                "[TRADUTOR]\ndirLetras=" + (root_ / "letras") +
                    "\nDIRDIFONES=" + (root_ / "difones") +
                    "\n[SINTETIZADOR]\nDIFONES3=TESTE\nCORTEFON3=400\n" + speed_keys);
    root_.make_directory("letras");
    // Both units are 3001 samples long, one made of the value 10 and the other of 11, so that the
    // sound heard shows which unit each byte came from.
    const auto [index, data] = unit_database({{"$KA", 3001, 10}, {"$ZA", 3001, 11}});
    root_.write("difones/TESTE.IND", index);
    root_.write("difones/TESTE.DIF", data);
    // The rules may be empty, but the file has to exist or the synthesizer does not start.
    root_.write("difones/regras.rgr", "");
    root_.write("difones/portug.exc", "");

    zorave::testing::FamilySetup setup;
    setup.script = script;
    setup.system_directory = root_ / "sys";
    family_ = std::make_unique<zorave::testing::VirtualFamily>(std::move(setup));
    platform_ = &family_->simulation();
    console_ = &family_->family().console();
    player_ = &family_->family().player();
    speech_ = &family_->family().talk();
    synthesizer_ = &family_->family().synthesizer();
    // The settings go in before the start because they name the database, TESTE; the start itself
    // is given only the directories.
    synthesizer_->apply_synthesizer_settings(
        talk::read_speed_settings(family_->family().configuration(), 3));
    ASSERT_EQ(synthesizer_->start_synthesizer(talk::read_database_directories(
                  platform_->platform().profile, platform_->platform().installation)),
              0);
  }
  std::vector<uint8_t> heard_bytes() const {
    std::vector<uint8_t> bytes;
    for (const auto& buffer : platform_->wave_out().played()) {
      // Takes only the part of each buffer that was really heard, which is shorter than the buffer
      // when a key cut the sound.
      bytes.insert(bytes.end(), buffer.bytes.begin(), buffer.bytes.begin() + buffer.heard);
    }
    return bytes;
  }

  zorave::testing::TempDir root_;
  std::unique_ptr<zorave::testing::VirtualFamily> family_;
  platform::VirtualPlatform* platform_ = nullptr;
  console::Console* console_ = nullptr;
  audio::WavePlayer* player_ = nullptr;
  talk::TalkingServices* speech_ = nullptr;
  Synthesizer* synthesizer_ = nullptr;
};

TEST_F(SynthesisHeardTest, SynthesisIsPlayedAndWaitedFor) {
  start("", "PAUSAVIRG3=90\n");
  EXPECT_FALSE(player_->period_cutting);
  // The comma pause comes from the key passed to start, while cutting stays off because CORTAFALA3
  // is absent.
  EXPECT_EQ(speech_->pauses.comma, 90);
  synthesizer_->synthesize_phonemes("[k/A/ z/a]", false);
  const auto& played = platform_->wave_out().played();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].format, (platform::WaveFormat{11025, 8, 1}));
  // $KA is heard in full and $ZA loses the 400 samples of CORTEFON3: 3001 - 400 = 2601, which
  // makes 5602 in all. Everything is set to 11 and the first 3001 are then overwritten with 10.
  std::vector<uint8_t> expected(3001 + 2601, 11);
  std::fill_n(expected.begin(), 3001, uint8_t{10});
  // $ZA was cut short: its end fades to silence.
  audio::fade_out_to_silence(expected.data(), expected.size(), audio::fade_length(11025));
  expected.back() = 128;  // the wave player ends each piece on the midpoint
  EXPECT_EQ(heard_bytes(), expected);
  // It returns once the sound has been heard: 5602 samples at 11025 a second.
  EXPECT_GE(platform_->clock().elapsed_ms(), 508u);
  EXPECT_FALSE(player_->wave_playing());
}

TEST_F(SynthesisHeardTest, SettingsOfTheSpeedSwitchThePlayer) {
  // Both spellings, S and sim, switch a setting on. Nothing is spoken here: applying the settings
  // in start is enough to reach the player.
  start("", "CORTAFALA3=S\nRAPIDINHO3=sim\n");
  EXPECT_TRUE(player_->period_cutting);
  EXPECT_TRUE(player_->quick_playback);
}

TEST_F(SynthesisHeardTest, AKeyCutsALongTextShortAndStaysQueued) {
  start("{+100}x", "");
  std::string phonemes;
  for (int word = 0; word < 60; ++word) phonemes += "[ka]";  // about 15 seconds
  // The key arrives at 100 ms, while most of the words are still to be heard.
  synthesizer_->synthesize_phonemes(phonemes, false);
  EXPECT_LT(platform_->clock().elapsed_ms(), 1000u);
  // 11025 bytes are one second of sound at this rate, so less than a second was heard of the whole
  // text.
  EXPECT_LT(heard_bytes().size(), 11025u);
  // Stopping only looks at the key and does not take it, so the program can still read it as
  // input.
  EXPECT_TRUE(console_->key_available());
  EXPECT_EQ(console_->read_key(), 'x');
}

}  // namespace
}  // namespace zorave::synth::testing
