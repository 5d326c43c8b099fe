// SPDX-License-Identifier: GPL-3.0-or-later
// The second Portuguese voice of the kit, bound at run time to the kit's
// synthesizer library and diphone database, as an installation speaks it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "riff/wave_format.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/voicekit/kit_reading.h"

namespace zorave {
namespace {

using testing::le16;
using testing::le32;
using testing::read_file;

const std::string kKit = ZORAVE_KIT_DIR;

// The mean absolute value of the 16-bit samples after the header.
double loudness(const std::string& wav) {
  double sum = 0;
  size_t count = 0;
  for (size_t at = riff::kHeaderSize; at + 1 < wav.size(); at += 2, ++count) {
    sum += std::abs(static_cast<int16_t>(le16(wav, at)));
  }
  return count == 0 ? 0 : sum / static_cast<double>(count);
}

TEST(KitVoice, SpeaksAQuestionThroughTheKitsLibraryIntoAWaveFile) {
  testing::TempDir dir;
  const std::string out = dir / "ola.wav";
  ASSERT_EQ(
      testing::run_in(dir.path(), kKit,
                      {std::string(ZORAVE_BIN_DIR) + "/zrfala", "say", "Ol\xC3\xA1, tudo bem?",
                       "--engine", "3", "--engine-out", out, "--audio=none"}),
      0);
  const std::string wav = read_file(out);
  ASSERT_GT(wav.size(), riff::kHeaderSize);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(le16(wav, 22), 1);       // mono
  EXPECT_EQ(le32(wav, 24), 16000u);  // 16 kHz
  EXPECT_EQ(le16(wav, 34), 16);      // 16-bit
  EXPECT_EQ(le32(wav, 40), wav.size() - riff::kHeaderSize);
  // Five syllables and a pause: about a second and a half of speech, heard.
  const double seconds = static_cast<double>(wav.size() - riff::kHeaderSize) / 32000.0;
  EXPECT_GT(seconds, 0.8);
  EXPECT_LT(seconds, 3.0);
  EXPECT_GT(loudness(wav), 300.0);
}

// A file the voice cannot write is an engine that cannot be opened: its
// header is handed to the system at the open, and a device that takes
// nothing refuses it.
TEST(KitVoice, AnOutputFileThatCannotBeWrittenIsAnEngineThatCannotBeOpened) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  testing::TempDir dir;
  EXPECT_EQ(testing::run_in(dir.path(), kKit,
                            {std::string(ZORAVE_BIN_DIR) + "/zrfala", "say", "Ol\xC3\xA1",
                             "--engine", "3", "--engine-out", "/dev/full", "--audio=none"},
                            "", dir / "errors.txt"),
            1);
  EXPECT_EQ(read_file(dir / "errors.txt"),
            "zrfala: the speech engine of type 3 cannot be opened: the output file /dev/full "
            "cannot be written\n");
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

// A disk that fills up while the voice speaks: the run ends with 1 and
// says why, and the file is a WAV whose header tells the sound it holds.
TEST(KitVoice, AnOutputFileThatFillsUpIsReportedAndStaysAWave) {
  testing::TempDir dir;
  constexpr uint64_t kRoom = 20000;
  testing::ProgramRun run{
      .directory = dir.path(),
      .system_directory = kKit,
      .arguments = {std::string(ZORAVE_BIN_DIR) + "/zrfala", "say",
                    "Ol\xC3\xA1, tudo bem? Este texto \xC3\xA9 bem mais longo "
                    "do que cabe no arquivo.",
                    "--engine", "3", "--engine-out", "cheio.wav", "--audio=none"},
      .output = "",
      .errors = dir / "errors.txt",
      .input = "",
      .environment = {}};
  const int code = testing::run_with_file_limit(run, kRoom);
  if (code == -1) GTEST_SKIP() << "no prlimit";
  EXPECT_EQ(code, 1);
  EXPECT_EQ(read_file(dir / "errors.txt"), "zrfala: cannot write cheio.wav: File too large\n");
  const std::string wav = read_file(dir / "cheio.wav");
  ASSERT_EQ(wav.size(), kRoom);
  EXPECT_EQ(le32(wav, 40), (kRoom - riff::kHeaderSize) / 2 * 2);
  EXPECT_EQ(le32(wav, 4), le32(wav, 40) + 36);
}

// The letter preparer run headless with the second voice chosen: the texts
// without recordings go to the voice, which loads the installation's
// library and is heard.
TEST(KitVoice, TheLetterPreparerSpeaksThroughTheSecondVoiceWhenChosen) {
  testing::TempDir dir;
  std::string settings = read_file(kKit + "/ZORAVE.INI");
  settings = std::regex_replace(settings, std::regex("\nSAPI=[^\n]*"), "\nSAPI=S");
  settings = std::regex_replace(settings, std::regex("\nTIPOSAPI=[^\n]*"), "\nTIPOSAPI=3");
  settings = std::regex_replace(settings, std::regex("\nDIRENVIA=[^\n]*"),
                                "\nDIRENVIA=" + dir.make_directory("saida"));
  dir.make_directory("sys");
  dir.write("sys/ZORAVE.INI", settings);
  dir.write("lista.txt", "ana@exemplo.br\n");
  dir.write("carta.txt", "Ol\xC3\xA1\n");
  dir.write("keys.txt", "lista.txt{Enter}carta.txt{Enter}Convite{Enter}");
  ASSERT_EQ(testing::run_in(dir.path(), dir / "sys",
                            {std::string(ZORAVE_BIN_DIR) + "/remalot", "--headless", "--keys",
                             "keys.txt", "--sound-log", "sound.log"}),
            0);
  const std::string log = read_file(dir / "sound.log");
  EXPECT_NE(log.find(" engine 1\n"), std::string::npos) << log;  // the count of letters
  EXPECT_EQ(log.find(" synth "), std::string::npos) << log;
  EXPECT_TRUE(std::filesystem::exists(dir / "saida/1.CPR"));
}

using Pairs = std::set<std::pair<std::string, std::string>>;

// The pairs of phonemes the voice makes of `words`, next to each other or to
// the silence around a word.
Pairs pairs_made_of(const std::string& words) {
  testing::TempDir dir;
  const std::string out = dir / "phonemes.txt";
  const int code = testing::run_in(
      dir.path(), kKit,
      {std::string(ZORAVE_BIN_DIR) + "/zrfala", "voice", words, "--stage", "phonemes"}, out);
  EXPECT_EQ(code, 0);
  // One phoneme a line, "__" for a pause, ";" lines between words.
  Pairs made;
  std::string before = "_";
  std::istringstream lines(read_file(out));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == ';') continue;
    std::string name = line.substr(line.find_first_not_of('>'));
    if (name == "__") name = "_";
    made.emplace(before, name);
    before = name;
  }
  made.emplace(before, "_");
  return made;
}

// The diphones of the kit's database, from its diphone list.
Pairs held_diphones() {
  Pairs held;
  std::istringstream dfn(read_file(kKit + "/terunatts/portug.dfn"));
  for (std::string line; std::getline(dfn, line);) {
    std::istringstream fields(line);
    std::string first, second;
    if (line.empty() || line[0] == ';' || !(fields >> first >> second)) continue;
    held.emplace(first, second);
  }
  return held;
}

// Every pair of phonemes the voice makes of words is a diphone of the kit's
// database.
TEST(KitVoice, TheDatabaseHoldsEveryDiphoneTheVoiceMakesOfWords) {
  std::ifstream list("/usr/share/dict/brazilian");
  std::string words;
  size_t count = 0;
  for (std::string word; std::getline(list, word); ++count) {
    if (count % 97 == 0) words += word + " ";
  }
  ASSERT_GT(words.size(), 10000u);
  const Pairs made = pairs_made_of(words);
  const Pairs held = held_diphones();
  // The pairs espeak-ng joins into one sound (t-s, t-x, d-j: an affricate)
  // cannot be cut from it; the builder's report names them, and the
  // voice's bridge carries them.
  Pairs unrenderable;
  std::istringstream report(read_file(ZORAVE_DIPHONE_REPORT));
  for (std::string line; std::getline(report, line);) {
    const size_t dash = line.find('-');
    if (line.rfind("  ", 0) != 0 || dash == std::string::npos) continue;
    unrenderable.emplace(line.substr(2, dash - 2),
                         line.substr(dash + 1, line.find(' ', dash) - dash - 1));
  }
  ASSERT_GT(made.size(), 300u);
  for (const auto& pair : made) {
    EXPECT_TRUE(held.count(pair) == 1 || unrenderable.count(pair) == 1)
        << pair.first << "-" << pair.second;
  }
  // Those are rare: most words make none of them.
  size_t rare = 0;
  for (const auto& pair : made) rare += unrenderable.count(pair);
  EXPECT_LE(rare, 3u);
}

// The affricates are phonemes of their own, cut from espeak-ng's: the words
// that have them need no bridge, and they join every vowel and the silence.
TEST(KitVoice, TheAffricatesAreDiphonesOfTheDatabase) {
  const Pairs held = held_diphones();
  for (const auto& pair : pairs_made_of("tchau dia pode antes tarde partir desde adiante"))
    EXPECT_EQ(held.count(pair), 1u) << pair.first << "-" << pair.second;
  for (const std::string affricate : {"tS", "dZ"}) {
    for (const std::string other :
         {"_", "a", "@", "e", "ee", "en", "i", "in", "o", "oo", "on", "u", "un", "y", "w"}) {
      EXPECT_EQ(held.count({affricate, other}), 1u) << affricate << "-" << other;
      EXPECT_EQ(held.count({other, affricate}), 1u) << other << "-" << affricate;
    }
  }
}

}  // namespace
}  // namespace zorave
