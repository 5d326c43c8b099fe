// zrfala mbrola: phoneme lines through the library into a WAV file, with
// the kit's database by the name its settings give.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zorave::testing
