// SPDX-License-Identifier: GPL-3.0-or-later
// Text to phonemes and phonemes to a WAV image, without the wave player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "synth/text_translation.h"
#include "synth/wave_rendering.h"
#include "tests/synth/synth_fixture.h"

namespace zorave::synth::testing {
namespace {

// Renders text and phonemes to a WAV image held in memory and compares its header and samples with
// sizes worked out by hand. The two units hold the values 10 and 11, so the samples show which
// unit they came from and how much of it was kept. The synthesizer is built over a WaveCapture
// instead of the fixture's output, and the translator is also loaded alone, with no synthesizer
// started.
class RenderingTest : public SynthFixture {
 protected:
  void SetUp() override {
    standard_setup({{"$KA", 3001, 10}, {"$ZA", 3001, 11}});
    write_translator_files("(C)=k\n#(S)#= z\n(A)=a\n", "");
  }
};

TEST_F(RenderingTest, TextBecomesOneWaveImageOfEveryBuffer) {
  WaveCapture capture;
  Synthesizer synthesizer({files_, capture});
  // Comes before the start, because these settings name the database to open.
  synthesizer.apply_synthesizer_settings(settings_);
  ASSERT_EQ(synthesizer.start_synthesizer(directories()), 0);
  const std::vector<uint8_t> image = render_text(synthesizer, capture, "casa");
  // The stressed [kA] keeps its 3001 samples and the unstressed [za] loses the cut of 400, which
  // leaves 2601; 44 bytes are header.
  ASSERT_EQ(image.size(), 44u + 3001 + 2601);
  EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "RIFF");
  EXPECT_EQ(std::string(image.begin() + 8, image.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(std::string(image.begin() + 24, image.begin() + 28), little_endian(11025, 4));
  EXPECT_EQ(std::string(image.begin() + 40, image.begin() + 44), little_endian(5602, 4));
  EXPECT_EQ(runs_of(std::vector<uint8_t>(image.begin() + 44, image.end())),
            (std::vector<SampleRun>{{10, 3001}, {11, 2601}}));

  // A long text flushed in several buffers still makes one image.
  std::string phonemes;
  for (int word = 0; word < 40; ++word) phonemes += "[ka]";
  const std::vector<uint8_t> long_image = render_phonemes(synthesizer, capture, phonemes);
  EXPECT_GT(capture.buffer_count(), 1);
  // Each word gives 3001 - 400 samples, and the gap of 100 falls only between words, so 39 times.
  EXPECT_EQ(long_image.size(), 44u + 40 * 2601 + 39 * 100);
  // An empty text gives a header and no samples.
  EXPECT_EQ(render_text(synthesizer, capture, "").size(), 44u);
}

TEST_F(RenderingTest, TranslationAloneReadsTheFilesOfADiphoneDirectory) {
  TextTranslation translation;
  ASSERT_TRUE(translation.load(files_, diphones() + "/"));
  EXPECT_EQ(translation.diphone_directory(), diphones() + "/");
  EXPECT_EQ(translation.translate_text_to_phonemes("casa"), "[k/A/ z/a]");
  EXPECT_FALSE(TextTranslation().load(files_, ""));
  EXPECT_FALSE(TextTranslation().load(files_, root_ / "nenhum/"));
  // Done last, since it spoils the directory for the checks above.
  std::filesystem::remove(diphones() + "/portug.exc");
  EXPECT_FALSE(TextTranslation().load(files_, diphones() + "/"));
}

}  // namespace
}  // namespace zorave::synth::testing
