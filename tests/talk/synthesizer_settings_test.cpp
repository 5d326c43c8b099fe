// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in synthesizer's settings of each speed, as the settings file
// gives them.
#include "talk/synthesizer_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/host_files.h"
#include "platform/posix/private_profile.h"
#include "tests/support/temp_dir.h"

namespace zorave::talk {
namespace {

using synth::SpeedSettings;

class SynthesizerSettingsTest : public ::testing::Test {
 protected:
  SpeedSettings read(const std::string& keys, int speed) {
    root_.write("sys/" + config::kSettingsFileName, "[SINTETIZADOR]\n" + keys);
    return read_speed_settings(configuration_, speed);
  }

  zorave::testing::TempDir root_;
  platform::HostFiles files_;
  platform::PrivateProfile profile_{root_ / "sys"};
  config::Configuration configuration_{profile_, files_, root_ / "start"};
};

TEST_F(SynthesizerSettingsTest, SettingsOfEverySpeed) {
  const std::string keys =
      "DIFONES1=LENTO\nCORTEFON1=100\nSOBRAFON1=200\nINTERPAL1=300\nCORTAFALA1=N\n"
      "RAPIDINHO1=nao\nPAUSAPONTO1=1\nPAUSAVIRG1=2\nPAUSADOISPONTOS1=3\n"
      "DIFONES2=DIFONESDOIS\nCORTEFON2=12a\nSOBRAFON2=12a\nINTERPAL2=$20\nCORTAFALA2=sim\n"
      "RAPIDINHO2=S\nPAUSAPONTO2=abc\nPAUSAVIRG2=5\nPAUSADOISPONTOS2=0x10\n"
      "DIFONES4=D4\nCORTEFON4=x\nSOBRAFON4=-\nINTERPAL4=+7\nCORTAFALA4=1\nRAPIDINHO4=0\n"
      "DIFONES5=D5\nCORTEFON5=  40\nSOBRAFON5=  50\nPAUSAPONTO5=1.5\n";
  const struct {
    int speed;
    SpeedSettings expected;
  } cases[] = {
      {1, {{"LENTO", 100, 200, 300}, {false, false}, {1, 2, 3}}},
      // Lenient reads the leading number; strict takes the default instead.
      {2, {{"DIFONESD", 12, 0, 32}, {true, true}, {250, 5, 16}}},
      // No key at all: the values of a missing setting, not the initial ones.
      {3, {{"", 0, 0, 0}, {false, false}, {250, 150, 200}}},
      {4, {{"D4", 0, 0, 7}, {true, true}, {250, 150, 200}}},
      {5, {{"D5", 40, 50, 0}, {false, false}, {250, 150, 200}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read(keys, c.speed), c.expected) << "speed " << c.speed;
  }
}

TEST_F(SynthesizerSettingsTest, TimingsAreHeldToTheirRanges) {
  const struct {
    const char* keys;
    SpeedSettings expected;
  } cases[] = {
      // Within the ranges every value is taken as it is.
      {"CORTEFON3=65535\nSOBRAFON3=65535\nINTERPAL3=55125\nPAUSAPONTO3=5000\nPAUSAVIRG3=0\n"
       "PAUSADOISPONTOS3=4999\n",
       {{"", 65535, 65535, 55125}, {}, {5000, 0, 4999}}},
      // A pause of days, a gap of hours, cuts longer than any unit.
      {"CORTEFON3=99999999999\nSOBRAFON3=$7FFFFFFF\nINTERPAL3=200000000\n"
       "PAUSAPONTO3=2000000000\nPAUSAVIRG3=5001\nPAUSADOISPONTOS3=0x7fffffff\n",
       {{"", kLongestUnitLength, kLongestUnitLength, kLongestWordGap},
        {},
        {kLongestPause, kLongestPause, kLongestPause}}},
      // Negative lengths have no meaning: none is cut, kept, paused.
      {"CORTEFON3=-400\nSOBRAFON3=-1\nINTERPAL3=-99999999999\nPAUSAPONTO3=-5\nPAUSAVIRG3=-1\n"
       "PAUSADOISPONTOS3=-2147483648\n",
       {{"", 0, 0, 0}, {}, {0, 0, 0}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read(c.keys, 3), c.expected) << c.keys;
  }
}

}  // namespace
}  // namespace zorave::talk
