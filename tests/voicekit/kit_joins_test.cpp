// SPDX-License-Identifier: GPL-3.0-or-later
// The joins of the kit's units in the reference paragraph at each speed: a
// unit cut short fades out, so no join steps further than the sound inside
// the two units it joins; and period cutting never puts loud sound right
// next to exact silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "audio/period_cutting.h"
#include "config/configuration.h"
#include "platform/encoding.h"
#include "platform/posix/posix_files.h"
#include "synth/concatenator.h"
#include "synth/exceptions.h"
#include "synth/rules.h"
#include "synth/translator.h"
#include "synth/unit_database.h"
#include "tests/support/temp_dir.h"
#include "tests/voicekit/kit_reading.h"

namespace zorave::voicekit {
namespace {

const std::string kKit = ZORAVE_KIT_DIR;
const std::string kDiphones = kKit + "/som/difones/";
const std::string kParagraph = ZORAVE_SOURCE_DIR "/voicekit/samples/paragrafo.txt";

// The samples of every played buffer, each buffer apart.
class Capture : public synth::SpeechOutput {
 public:
  void play_sound_and_wait(std::span<const uint8_t> image) override {
    pieces.emplace_back(image.begin() + 44, image.end());
  }
  void wait_while_speech_busy() override {}
  void set_playback(const synth::PlaybackSwitches&) override {}
  void set_pause_lengths(const synth::PauseLengths&) override {}

  size_t total() const {
    size_t n = 0;
    for (const auto& piece : pieces) n += piece.size();
    return n;
  }
  std::vector<std::vector<uint8_t>> pieces;
};

// Where each unit heard ends, in the samples of the whole run.
class UnitEnds : public synth::UnitLookupObserver {
 public:
  UnitEnds(const Capture& capture, const synth::OutputBuffer& buffer)
      : capture_(capture), buffer_(buffer) {}
  void unit_looked_up(std::string_view, bool found) override {
    if (found) ends.push_back(capture_.total() + buffer_.write_position() - 44);
  }
  void noise_burst(std::string_view) override {}
  std::vector<size_t> ends;

 private:
  const Capture& capture_;
  const synth::OutputBuffer& buffer_;
};

int step_at(const std::vector<uint8_t>& s, size_t at) {
  return std::abs(int(s[at]) - int(s[at - 1]));
}

int largest_step(const std::vector<uint8_t>& s, size_t from, size_t to) {
  int largest = 0;
  for (size_t at = from + 1; at < to; ++at) largest = std::max(largest, step_at(s, at));
  return largest;
}

struct Speed {
  synth::UnitSettings units;
  bool period_cutting = false;
};

Speed kit_speed(int speed) {
  auto settings =
      testing::read_settings(testing::read_file(kKit + "/" + config::kSettingsFileName));
  auto& keys = settings["SINTETIZADOR"];
  const std::string d = std::to_string(speed);
  Speed s;
  s.units = {keys["DIFONES" + d], std::stoi(keys["CORTEFON" + d]), std::stoi(keys["SOBRAFON" + d]),
             std::stoi(keys["INTERPAL" + d])};
  const std::string cutting = keys["CORTAFALA" + d];
  s.period_cutting = !cutting.empty() && std::toupper(cutting[0]) != 'N';
  return s;
}

class KitJoins : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rules_.load(files_, kDiphones + "regras.rgr"));
    ASSERT_TRUE(exceptions_.load(files_, kDiphones + "portug.exc"));
    ASSERT_TRUE(database_.open_in(files_, {kKit + "/som/letras/", kDiphones}, "BRASIL"));
    synth::Translator translator(rules_, exceptions_);
    std::string text = platform::utf8_to_cp1252(testing::read_file(kParagraph));
    phonemes_ = translator.translate_to_phonemes(text);
  }

  // The paragraph spoken with the settings: the pieces played and where
  // each unit ends.
  void speak(const synth::UnitSettings& settings, Capture& capture, std::vector<size_t>& ends) {
    synth::OutputBuffer buffer(capture);
    buffer.allocate();
    synth::Concatenator concatenator(database_, settings, buffer);
    UnitEnds observer(capture, buffer);
    concatenator.set_lookup_observer(&observer);
    concatenator.synthesize_phonemes(phonemes_, false);
    ends = observer.ends;
  }

  platform::PosixFileSystem files_;
  synth::RuleLists rules_;
  synth::TranslatorExceptions exceptions_;
  synth::VoiceDatabase database_;
  std::string phonemes_;
};

TEST_F(KitJoins, NoJoinStepsFurtherThanTheSoundOfItsUnits) {
  for (int speed = 1; speed <= 5; ++speed) {
    Capture capture;
    std::vector<size_t> ends;
    speak(kit_speed(speed).units, capture, ends);
    std::vector<uint8_t> all;
    for (const auto& piece : capture.pieces) all.insert(all.end(), piece.begin(), piece.end());
    ASSERT_GT(ends.size(), 100u) << speed;
    // The join where the step most exceeds the largest step inside the two
    // units it joins.
    int worst = 0;
    size_t worst_at = 0;
    for (size_t k = 0; k + 1 < ends.size(); ++k) {
      const size_t from = k == 0 ? 0 : ends[k - 1];
      const size_t join = ends[k];
      if (join == from || join >= all.size()) continue;
      const int inside =
          std::max(largest_step(all, from, join), largest_step(all, join, ends[k + 1]));
      if (step_at(all, join) - inside > worst) {
        worst = step_at(all, join) - inside;
        worst_at = join;
      }
    }
    EXPECT_EQ(worst, 0) << "speed " << speed << ", join at sample " << worst_at;
  }
}

// The places where sound of 32 levels or more meets exact silence (two or
// more samples at the midpoint; a single one is a crossing of loud sound).
int loud_edges(const std::vector<uint8_t>& s) {
  const auto silent = [&](size_t at) {
    return s[at] == 128 &&
           ((at > 0 && s[at - 1] == 128) || (at + 1 < s.size() && s[at + 1] == 128));
  };
  const auto loud = [&](size_t at) { return std::abs(int(s[at]) - 128) >= 32; };
  int edges = 0;
  for (size_t at = 1; at < s.size(); ++at) {
    if ((silent(at - 1) && loud(at)) || (loud(at - 1) && silent(at))) ++edges;
  }
  return edges;
}

TEST_F(KitJoins, PeriodCuttingPutsNoLoudSoundNextToSilence) {
  int speeds_cut = 0;
  for (int speed = 1; speed <= 5; ++speed) {
    const Speed s = kit_speed(speed);
    if (!s.period_cutting) continue;
    ++speeds_cut;
    Capture capture;
    std::vector<size_t> ends;
    speak(s.units, capture, ends);
    for (std::vector<uint8_t>& piece : capture.pieces) {
      const int before = loud_edges(piece);
      piece.resize(audio::cut_periods(piece.data(), piece.size(), 8, 11025));
      EXPECT_LE(loud_edges(piece), before) << "speed " << speed;
    }
  }
  EXPECT_GT(speeds_cut, 0);
}

}  // namespace
}  // namespace zorave::voicekit
