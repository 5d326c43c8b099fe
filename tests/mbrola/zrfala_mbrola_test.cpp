// SPDX-License-Identifier: GPL-3.0-or-later
// zrfala mbrola: phoneme lines through the library into a WAV file, with
// the kit's database by the name its settings give.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace zorave::testing {
namespace {

uint32_t le32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (size_t k = 0; k < 4; ++k)
    v |= static_cast<uint32_t>(static_cast<uint8_t>(s[at + k])) << (8 * k);
  return v;
}

TEST(ZrfalaMbrola, RendersPhonemeLinesIntoAWaveFile) {
  TempDir dir;
  std::ofstream(dir / "casa.pho") << ";casa\r\n_ 100\r\nk 80 50 230\r\na 92 80 253\r\nz 80\r\n"
                                     "a 64 50 207\r\n\r\n_ 250\r\n";
  const std::string zrfala = std::string(ZORAVE_BIN_DIR) + "/zrfala";
  ASSERT_EQ(run_in(dir.path(), ZORAVE_KIT_DIR,
                   {zrfala, "mbrola", dir / "casa.pho", "-o", dir / "casa.wav"}),
            0);
  const std::string wav = read_file(dir / "casa.wav");
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(le32(wav, 24), 16000u);       // samples per second
  EXPECT_EQ(le32(wav, 32) & 0xFFFF, 2u);  // one channel of 16 bits
  EXPECT_EQ(le32(wav, 40), (100 + 80 + 92 + 80 + 64 + 250) * 16 * 2u);

  std::ofstream(dir / "bad.pho") << "a 100\r\nqq 50\r\n";
  EXPECT_EQ(
      run_in(dir.path(), ZORAVE_KIT_DIR, {zrfala, "mbrola", dir / "bad.pho", "-o", dir / "bad.wav"},
             "", dir / "errors.txt"),
      1);
  EXPECT_EQ(read_file(dir / "errors.txt"), "zrfala: unknown phoneme qq\n");
  EXPECT_EQ(
      run_in(dir.path(), ZORAVE_KIT_DIR,
             {zrfala, "mbrola", dir / "casa.pho", "-o", dir / "x.wav", "--database", "nosuch"}, "",
             dir / "errors.txt"),
      1);
  EXPECT_EQ(read_file(dir / "errors.txt"), "zrfala: cannot find the database nosuch\n");
}

// Phoneme lines of about `seconds` of speech, a word at a time between
// pauses as in a text.
std::string casas(int seconds) {
  std::string lines;
  for (int ms = 0; ms < seconds * 1000; ms += 416) {
    lines += "_ 100\r\nk 80 50 230\r\na 92 80 253\r\nz 80\r\na 64 50 207\r\n";
  }
  return lines + "_ 100\r\n";
}

// The sound is written as the library makes it: four times the sound
// (half an hour) takes about the same memory.
TEST(ZrfalaMbrola, MemoryDoesNotGrowWithTheSound) {
  if (!testing::kPeakMemoryMeasurable) GTEST_SKIP() << "built with AddressSanitizer";
  TempDir dir;
  const auto peak = [&](int seconds) {
    std::ofstream(dir / "longo.pho") << casas(seconds);
    long kilobytes = 0;
    ProgramRun run;
    run.directory = dir.path();
    run.system_directory = ZORAVE_KIT_DIR;
    run.arguments = {std::string(ZORAVE_BIN_DIR) + "/zrfala", "mbrola", dir / "longo.pho", "-o",
                     dir / "longo.wav"};
    EXPECT_EQ(run_measured(run, kilobytes), 0);
    // Its size only: a program started counts the memory of its starter.
    EXPECT_GT(std::filesystem::file_size(dir / "longo.wav"),
              static_cast<size_t>(seconds) * 32000 * 9 / 10);
    return kilobytes;
  };
  const long short_peak = peak(480);
  const long long_peak = peak(1920);
  EXPECT_LT(long_peak - short_peak, 4 * 1024) << short_peak << " KB, then " << long_peak << " KB";
}

TEST(ZrfalaMbrola, AFileThatCannotBeWrittenEndsWithOne) {
  TempDir dir;
  std::ofstream(dir / "casa.pho") << casas(1);
  const std::string zrfala = std::string(ZORAVE_BIN_DIR) + "/zrfala";
  if (::access("/dev/full", W_OK) == 0) {
    EXPECT_EQ(
        run_in(dir.path(), ZORAVE_KIT_DIR, {zrfala, "mbrola", dir / "casa.pho", "-o", "/dev/full"},
               "", dir / "errors.txt"),
        1);
    EXPECT_EQ(read_file(dir / "errors.txt"),
              "zrfala: cannot write /dev/full: No space left on device\n");
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
  }
  // A disk that fills up on the way: the header tells the sound there.
  ProgramRun run;
  run.directory = dir.path();
  run.system_directory = ZORAVE_KIT_DIR;
  run.arguments = {zrfala, "mbrola", dir / "casa.pho", "-o", "cheio.wav"};
  run.errors = dir / "errors.txt";
  const int code = run_with_file_limit(run, 10001);
  if (code == -1) GTEST_SKIP() << "no prlimit";
  EXPECT_EQ(code, 1);
  EXPECT_EQ(read_file(dir / "errors.txt"), "zrfala: cannot write cheio.wav: File too large\n");
  const std::string wav = read_file(dir / "cheio.wav");
  ASSERT_EQ(wav.size(), 10001u);
  EXPECT_EQ(le32(wav, 40), 9956u);
}

}  // namespace
}  // namespace zorave::testing
