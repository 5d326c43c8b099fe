// SPDX-License-Identifier: GPL-3.0-or-later
// The kit's unit database as built: synthesis of the word list finds its
// units, no word makes a noise burst, every unit is a clean sound that
// begins and ends in silence, and the reference paragraph gets shorter
// from speed 1 to speed 5.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "config/configuration.h"
#include "platform/posix/posix_files.h"
#include "synth/exceptions.h"
#include "synth/rules.h"
#include "synth/unit_database.h"
#include "tests/support/temp_dir.h"
#include "tests/voicekit/kit_reading.h"
#include "voicekit/units/unit_inventory.h"

namespace zorave::voicekit {
namespace {

const std::string kKit = ZORAVE_KIT_DIR;
const std::string kDiphones = kKit + "/som/difones/";
constexpr const char* kWordList = "/usr/share/dict/brazilian";

class KitUnits : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rules_.load(files_, kDiphones + "regras.rgr"));
    ASSERT_TRUE(exceptions_.load(files_, kDiphones + "portug.exc"));
    ASSERT_TRUE(database_.open_in(files_, {kKit + "/som/letras/", kDiphones}, "BRASIL"));
  }

  platform::PosixFileSystem files_;
  synth::RuleLists rules_;
  synth::TranslatorExceptions exceptions_;
  synth::VoiceDatabase database_;
};

TEST_F(KitUnits, TheWordListAndThePromptsFindTheirUnitsWithoutNoise) {
  std::vector<std::string> words;
  ASSERT_TRUE(read_word_list(kWordList, words));
  ASSERT_GT(words.size(), 200000u);
  SynthesisRun run(rules_, exceptions_, database_);
  for (const std::string& word : words) run.speak(word);
  for (const std::string& text : spoken_texts()) run.speak(text);
  const LookupTally& tally = run.tally();
  EXPECT_GT(tally.lookups, words.size());
  EXPECT_GE(tally.found_share(), 0.995) << tally.found << " of " << tally.lookups;
  EXPECT_EQ(tally.noise_bursts, 0u) << (tally.noisy_texts.empty() ? "" : tally.noisy_texts[0]);
}

TEST_F(KitUnits, EveryUnitIsACleanSoundBetweenSilences) {
  const synth::UnitIndex& index = database_.index();
  ASSERT_GT(index.count(), 300u);
  for (size_t entry = 0; entry < index.count(); ++entry) {
    const std::string name(index.name_of(entry));
    const auto found = index.find(name);
    ASSERT_TRUE(found.has_value()) << name << ": the index is not in search order";
    std::vector<uint8_t> samples(found->length);
    ASSERT_EQ(database_.read_data(found->offset, samples.data(), samples.size()), samples.size())
        << name;
    ASSERT_GT(samples.size(), 100u) << name;
    EXPECT_LE(std::abs(samples.front() - 128), 2) << name;
    EXPECT_LE(std::abs(samples.back() - 128), 2) << name;
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    EXPECT_GT(*high - *low, 20) << name << " is nearly silent";
    EXPECT_GT(*low, 0) << name << " is clipped";
    EXPECT_LT(*high, 255) << name << " is clipped";
  }
}

// The cut lengths of the kit's speeds that shorten units at all.
std::vector<int> kit_cut_lengths() {
  std::vector<int> cuts;
  auto settings =
      testing::read_settings(testing::read_file(kKit + "/" + config::kSettingsFileName));
  for (int speed = 1; speed <= 5; ++speed) {
    const int cut = std::stoi(settings["SINTETIZADOR"]["CORTEFON" + std::to_string(speed)]);
    if (cut > 0) cuts.push_back(cut);
  }
  return cuts;
}

double mean_level(const std::vector<uint8_t>& samples, size_t end) {
  double sum = 0.0;
  for (size_t k = end - 4; k < end; ++k) sum += std::abs(samples[k] - 128);
  return sum / 4.0;
}

// Units are cut by whole pitch periods, so a shortened unit ends where its
// full one does: at the quiet end of a period, not in the middle of one.
TEST_F(KitUnits, AUnitShortenedByACutLengthEndsQuietly) {
  const std::vector<int> cuts = kit_cut_lengths();
  ASSERT_FALSE(cuts.empty());
  const synth::UnitIndex& index = database_.index();
  for (const int cut : cuts) {
    double at_cut = 0.0, at_middle = 0.0;
    for (size_t entry = 0; entry < index.count(); ++entry) {
      const auto found = index.find(index.name_of(entry));
      if (!found || found->length < size_t(cut) + 700) continue;
      std::vector<uint8_t> samples(found->length);
      database_.read_data(found->offset, samples.data(), samples.size());
      at_cut += mean_level(samples, samples.size() - size_t(cut));
      for (size_t end = 600; end + size_t(cut) < samples.size(); end += 37) {
        at_middle += mean_level(samples, end) * 37.0 / double(samples.size() - cut - 600);
      }
    }
    EXPECT_LT(at_cut, 0.6 * at_middle) << "cut length " << cut;
  }
}

// The size of the data chunk of a file with a 44-byte header.
uint32_t data_size(const std::string& wave) {
  return testing::le32(wave, 40);
}

TEST(KitSamples, TheReferenceParagraphGetsShorterWithEachSpeed) {
  uint32_t slower = UINT32_MAX;
  for (int speed = 1; speed <= 5; ++speed) {
    const std::string wave =
        testing::read_file(kKit + "/samples/velocidade" + std::to_string(speed) + ".wav");
    ASSERT_GT(wave.size(), 44u) << speed;
    ASSERT_EQ(wave.compare(0, 4, "RIFF"), 0) << speed;
    EXPECT_LT(data_size(wave), slower) << speed;
    slower = data_size(wave);
  }
}

}  // namespace
}  // namespace zorave::voicekit
