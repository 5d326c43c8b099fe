// SPDX-License-Identifier: GPL-3.0-or-later
// The letter preparer speaking through the platform's SAPI 5 voices
// (espeak-ng) on the virtual platform: what the sound log and the recorded
// sound show of the engine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>

#include "config/configuration.h"
#include "riff/wave_format.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace zorave {
namespace {

namespace fs = std::filesystem;
using testing::read_file;

void prepare(const testing::TempDir& dir, const std::string& keys) {
  fs::copy(fs::path(ZORAVE_SOURCE_DIR) / "tests/e2e/fixtures/letters", dir.path(),
           fs::copy_options::recursive);
  std::string settings = read_file(dir / config::kSettingsFileName);
  settings = std::regex_replace(settings, std::regex("\nDIRDIFONES=difones"),
                                "\nDIRDIFONES=difones\nSAPI=S");
  dir.write(config::kSettingsFileName, settings + "\n[SERVFALA]\nTIPOSAPI=5\nVOZ=1\n");
  dir.write("keys.txt", keys);
}

int run_remalot(const testing::TempDir& dir) {
  return testing::run_in(dir.path(), dir.path(),
                         {std::string(ZORAVE_BIN_DIR) + "/remalot", "--headless", "--keys",
                          "keys.txt", "--audio-out", "heard.wav", "--sound-log", "sound.log"});
}

// The loudness of the recorded sound from `from_ms` to `to_ms`: the mean
// absolute value of its 16-bit samples.
double loudness(const std::string& wav, uint64_t from_ms, uint64_t to_ms) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(wav.data());
  const riff::PcmFormat format = riff::read_format(std::span<const uint8_t, riff::kPcmFormatSize>(
      bytes + riff::kFormatOffset, riff::kPcmFormatSize));
  EXPECT_EQ(format.bits_per_sample, 16);
  const uint64_t rate = format.bytes_per_second();
  const size_t first = riff::kHeaderSize + from_ms * rate / 1000 / 2 * 2;
  const size_t last = std::min<size_t>(wav.size(), riff::kHeaderSize + to_ms * rate / 1000 / 2 * 2);
  double sum = 0;
  size_t count = 0;
  for (size_t at = first; at + 1 < last; at += 2, ++count) {
    sum += std::abs(riff::sample_value(bytes + at, 16));
  }
  return count == 0 ? 0 : sum / static_cast<double>(count);
}

TEST(EngineEndToEnd, PromptsWithoutRecordingsAreSpokenByTheEngine) {
  testing::TempDir dir;
  prepare(dir, "lista.txt{Enter}carta.txt{Enter}Reuni\u00e3o{Enter}");
  ASSERT_EQ(run_remalot(dir), 0);
  const std::string log = read_file(dir / "sound.log");
  EXPECT_NE(log.find(" engine Nome do arquivo com a lista de pessoas\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" engine Programa terminado\n"), std::string::npos) << log;
  EXPECT_EQ(log.find(" synth "), std::string::npos) << log;
  const std::string wav = read_file(dir / "heard.wav");
  // The first engine prompt starts after the recorded greeting.
  EXPECT_GT(loudness(wav, 300, 1500), 300.0);
  EXPECT_TRUE(fs::exists(dir / "saida/3.CPR"));
}

TEST(EngineEndToEnd, AKeyCutsTheEnginesSpeechShort) {
  testing::TempDir dir;
  prepare(dir, "{+400}lista.txt{Enter}carta.txt{Enter}Reuni\u00e3o{Enter}");
  ASSERT_EQ(run_remalot(dir), 0);
  const std::string log = read_file(dir / "sound.log");
  EXPECT_NE(
      log.find("200 engine Nome do arquivo com a lista de pessoas\n400 key 108\n400 silence\n"),
      std::string::npos)
      << log;
  const std::string wav = read_file(dir / "heard.wav");
  EXPECT_GT(loudness(wav, 200, 400), 300.0);
  // The prompt would go on for more than a second; after the key nothing is
  // heard (the letters have no recordings here) until the next prompt,
  // which the engine speaks again.
  EXPECT_NE(log.find("470 engine Nome do arquivo a distribuir\n"), std::string::npos) << log;
  // Silencing asks first whether the engine is busy, which waits 20 ms.
  EXPECT_LT(loudness(wav, 421, 469), 1.0);
  EXPECT_GT(loudness(wav, 500, 1500), 300.0);
}

// The seconds of sound of a WAV file zrfala wrote through an engine.
double engine_seconds(const testing::TempDir& dir, const std::string& type,
                      const std::string& text) {
  const std::string out = dir / ("fala" + type + ".wav");
  EXPECT_EQ(testing::run_in(dir.path(), dir.path(),
                            {std::string(ZORAVE_BIN_DIR) + "/zrfala", "say", text, "--engine", type,
                             "--engine-out", out}),
            0);
  const std::string wav = read_file(out);
  if (wav.size() < riff::kHeaderSize) return 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(wav.data());
  EXPECT_EQ(riff::read_u32(bytes + 40), wav.size() - riff::kHeaderSize);
  const riff::PcmFormat format = riff::read_format(std::span<const uint8_t, riff::kPcmFormatSize>(
      bytes + riff::kFormatOffset, riff::kPcmFormatSize));
  return static_cast<double>(wav.size() - riff::kHeaderSize) /
         static_cast<double>(format.bytes_per_second());
}

TEST(EngineEndToEnd, EngineOutWritesAWaveFileAsLongAsTheText) {
  testing::TempDir dir;
  prepare(dir, "");
  for (const std::string type : {"4", "5", "54"}) {
    const double short_text = engine_seconds(dir, type, "Bom dia.");
    const double long_text = engine_seconds(
        dir, type, "Bom dia. Este texto tem muitas palavras e leva bem mais tempo para ser dito.");
    EXPECT_GT(short_text, 0.3) << type;
    EXPECT_LT(short_text, 2.0) << type;
    EXPECT_GT(long_text, 3 * short_text) << type;
  }
  EXPECT_EQ(testing::run_in(dir.path(), dir.path(),
                            {std::string(ZORAVE_BIN_DIR) + "/zrfala", "say", "x", "--engine", "5",
                             "--engine-out", dir / "no/such/dir.wav"}),
            1);
  // A file whose header the system does not take cannot be opened either.
  if (::access("/dev/full", W_OK) == 0) {
    for (const std::string type : {"4", "5"}) {
      EXPECT_EQ(testing::run_in(dir.path(), dir.path(),
                                {std::string(ZORAVE_BIN_DIR) + "/zrfala", "say", "x", "--engine",
                                 type, "--engine-out", "/dev/full"}),
                1)
          << type;
    }
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
  }
  // A disk that fills up while the engine speaks: the run ends with 1, and
  // the header tells the sound the file holds.
  for (const std::string type : {"4", "5"}) {
    constexpr uint64_t kRoom = 10000;
    testing::ProgramRun run{
        .directory = dir.path(),
        .system_directory = dir.path(),
        .arguments =
            {std::string(ZORAVE_BIN_DIR) + "/zrfala", "say",
             "Bom dia. Este texto tem muitas palavras e leva bem mais tempo para ser dito.",
             "--engine", type, "--engine-out", "cheio.wav"},
        .output = "",
        .errors = dir / "errors.txt",
        .input = "",
        .environment = {}};
    const int code = testing::run_with_file_limit(run, kRoom);
    if (code == -1) break;
    EXPECT_EQ(code, 1) << type;
    EXPECT_NE(read_file(dir / "errors.txt").find("zrfala: cannot write cheio.wav: "),
              std::string::npos)
        << read_file(dir / "errors.txt");
    const std::string wav = read_file(dir / "cheio.wav");
    ASSERT_EQ(wav.size(), kRoom) << type;
    const auto* bytes = reinterpret_cast<const uint8_t*>(wav.data());
    EXPECT_EQ(riff::read_u32(bytes + 40), (kRoom - riff::kHeaderSize) / 2 * 2) << type;
  }
}

// An engine that cannot be opened leaves everything to the built-in
// synthesizer, and the letters are written as always; standard error says
// once why (nothing else is written there), and so does the sound log.
TEST(EngineEndToEnd, AnEngineThatCannotBeOpenedSaysWhy) {
  struct Case {
    std::string type;
    bool own_installation;  // remalot copied where no synthesizer library is
    std::vector<std::string> environment;
    std::string why;  // its beginning
  };
  testing::TempDir dir;
  const std::string no_data = dir.make_directory("sem-dados");
  const std::string no_library =
      "the synthesizer library libmbrola.so cannot be loaded: " +
      (fs::path(dir / "inst/bin") / ZORAVE_LIBRARY_FROM_PROGRAMS / "libmbrola.so")
          .lexically_normal()
          .string() +
      ": cannot open shared object file: No such file or directory";
  const Case cases[] = {
      {"3", true, {}, no_library},
      // A library of the same name in the system's search path is not the
      // installation's: it is never taken instead.
      {"3",
       true,
       {"LD_LIBRARY_PATH=" + std::string(ZORAVE_BIN_DIR) + "/" ZORAVE_LIBRARY_FROM_PROGRAMS},
       no_library},
      {"5",
       false,
       {"ESPEAK_DATA_PATH=" + no_data},
       "espeak-ng cannot start with its data in " + no_data + ": Error processing file '" +
           no_data + "/phontab': No such file or directory"},
  };
  const std::string program = dir.make_directory("inst/bin") + "/remalot";
  fs::copy_file(std::string(ZORAVE_BIN_DIR) + "/remalot", program);
  prepare(dir, "lista.txt{Enter}carta.txt{Enter}Reuni\u00e3o{Enter}");
  const std::string settings = read_file(dir / config::kSettingsFileName);
  for (const Case& c : cases) {
    fs::remove(dir / "saida/3.CPR");
    dir.write(config::kSettingsFileName,
              std::regex_replace(settings, std::regex("TIPOSAPI=5"), "TIPOSAPI=" + c.type));
    testing::ProgramRun run{
        .directory = dir.path(),
        .system_directory = dir.path(),
        .arguments = {c.own_installation ? program : std::string(ZORAVE_BIN_DIR) + "/remalot",
                      "--headless", "--keys", "keys.txt", "--sound-log", "sound.log"},
        .output = "",
        .errors = dir / "errors.txt",
        .input = "",
        .environment = c.environment};
    EXPECT_EQ(testing::run(run), 0) << c.type;
    const std::string told = read_file(dir / "errors.txt");
    const std::string line =
        "remalot: the speech engine of type " + c.type + " cannot be opened: " + c.why;
    EXPECT_EQ(told.rfind(line, 0), 0u) << told;
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    const std::string log = read_file(dir / "sound.log");
    const std::string logged = " engine none type " + c.type + ": " + c.why;
    ASSERT_NE(log.find(logged), std::string::npos) << log;
    EXPECT_EQ(log.find(logged, log.find(logged) + 1), std::string::npos) << log;
    EXPECT_NE(log.find(" synth "), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(dir / "saida/3.CPR")) << c.type;
  }
}

}  // namespace
}  // namespace zorave
