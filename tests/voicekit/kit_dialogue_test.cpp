// SPDX-License-Identifier: GPL-3.0-or-later
// The letter preparer run on the voice kit: every prompt of the dialogue is
// heard from its recording and the count from the word recordings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "config/configuration.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/voicekit/kit_reading.h"

namespace zorave {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::run_in;

const std::string kKit = ZORAVE_KIT_DIR;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool has_line(const std::vector<std::string>& lines, const std::string& pattern) {
  const std::regex wanted(pattern);
  for (const std::string& line : lines) {
    if (std::regex_match(line, wanted)) return true;
  }
  return false;
}

// The kit's own settings, with an outbox of the test's and a sender (the
// kit has none, which would be said, synthesized, at the start).
void install_kit_settings(const testing::TempDir& dir) {
  const std::string settings = std::regex_replace(
      std::regex_replace(read_file(kKit + "/" + config::kSettingsFileName),
                         std::regex("\nDIRENVIA=[^\n]*"), "\nDIRENVIA=" + dir / "saida"),
      std::regex("\nENDERUSUARIO=[^\n]*"), "\nENDERUSUARIO=secretaria@exemplo.br");
  ASSERT_NE(settings.find("DIRENVIA=" + dir / "saida"), std::string::npos);
  dir.write("sys/" + config::kSettingsFileName, settings);
  dir.make_directory("saida");
}

TEST(VoiceKitDialogue, PromptsAndTheCountAreHeardFromTheKitsRecordings) {
  testing::TempDir dir;
  install_kit_settings(dir);
  dir.write("lista.txt", "\"Ana\" <ana@exemplo.br>\nbento@exemplo.br\n\n123\n");
  dir.write("carta.txt", "Bom dia.\n");
  dir.write("keys.txt", "lista.txt{Enter}carta.txt{Enter}Aviso{Enter}");

  const std::string remalot = std::string(ZORAVE_BIN_DIR) + "/remalot";
  ASSERT_EQ(run_in(dir.path(), dir / "sys",
                   {remalot, "--headless", "--keys", "keys.txt", "--sound-log", "sound.log"}),
            0);
  EXPECT_TRUE(fs::exists(dir / "saida/1.CPR"));
  EXPECT_TRUE(fs::exists(dir / "saida/2.CPR"));

  const std::vector<std::string> log = lines_of(read_file(dir / "sound.log"));
  ASSERT_FALSE(log.empty());
  const std::string prompts =
      std::regex_replace(kKit, std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&");
  for (const char* name :
       {"PCINIC", "PCNOMARQ", "PCNOMDST", "PCASSUNT", "PCGERAND", "PCCARGER", "PCFIM"}) {
    EXPECT_TRUE(has_line(log, "[0-9]+ wave " + prompts + "/remalot/" + name + "\\.wav 0")) << name;
  }
  // No words are synthesized (the blank that ends the spoken count gives an
  // empty run): prompts, typed characters and the count all have
  // recordings, and each of them is found.
  for (const std::string& line : log) {
    EXPECT_FALSE(has_line({line}, "[0-9]+ synth .*[A-Za-z].*")) << line;
    if (has_line({line}, "[0-9]+ wave .*")) {
      EXPECT_TRUE(line.ends_with(" 0")) << line;
    }
  }
  EXPECT_TRUE(has_line(log, "[0-9]+ words dois"));
  EXPECT_TRUE(fs::is_regular_file(kKit + "/som/letras/_dois.wav"));
}

// A word read back with F1 has no recording: the built-in synthesizer
// speaks it from the kit's unit database, and the sound is heard.
TEST(VoiceKitDialogue, AWordReadBackIsSynthesizedFromTheUnitDatabase) {
  testing::TempDir dir;
  install_kit_settings(dir);
  dir.write("keys.txt", "palavra{Home}{F1}{+3000}{Esc}");
  const std::string remalot = std::string(ZORAVE_BIN_DIR) + "/remalot";
  run_in(dir.path(), dir / "sys",
         {remalot, "--headless", "--keys", "keys.txt", "--sound-log", "sound.log", "--audio-out",
          "audio.wav"});
  const std::vector<std::string> log = lines_of(read_file(dir / "sound.log"));
  const auto synth = std::find_if(log.begin(), log.end(), [](const std::string& line) {
    return has_line({line}, "[0-9]+ synth .*p/a/ l/A/ v/r/a\\^.*");
  });
  ASSERT_NE(synth, log.end());
  // The mix (16-bit, 22050 Hz, in the run's time) in the 600 ms after the
  // word was handed to the synthesizer: loud enough to hear.
  const size_t start = std::stoul(*synth) * 22050 / 1000;
  const std::string audio = read_file(dir / "audio.wav");
  ASSERT_GT(audio.size(), 44 + 2 * (start + 13230));
  int loudest = 0;
  for (size_t k = start; k < start + 13230; ++k) {
    const size_t at = 44 + 2 * k;
    const auto sample = static_cast<int16_t>(testing::le16(audio, at));
    loudest = std::max(loudest, std::abs(int(sample)));
  }
  // Above what the noise that stands in for missing units reaches (40 of
  // 128 steps, about 10,000).
  EXPECT_GT(loudest, 16000);
}

}  // namespace
}  // namespace zorave
