// The second Portuguese voice of the kit, bound at run time to the kit's
// synthesizer library and diphone database, as an installation speaks it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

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

}  // namespace
}  // namespace zorave
