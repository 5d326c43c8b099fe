// SPDX-License-Identifier: GPL-3.0-or-later
// Fixtures of the synthesizer tests: settings, rules and exceptions files, a
// tiny unit database whose every unit has samples of one value of its own,
// character recordings, and an output that records what would be heard.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "audio/silence_fade.h"
#include "platform/host_files.h"
#include "riff/little_endian.h"
#include "riff/wave_format.h"
#include "synth/speech_output.h"
#include "synth/synthesizer.h"
#include "synth/unit_index_writer.h"
#include "tests/support/temp_dir.h"

namespace zorave::synth::testing {

// Records every played image and every wait.
class RecordingOutput : public SpeechOutput {
 public:
  void play_sound_and_wait(std::span<const uint8_t> image) override {
    images.emplace_back(image.begin(), image.end());
    events.push_back("play");
  }
  void wait_while_speech_busy() override { events.push_back("wait"); }
  void set_playback(const PlaybackSwitches& switches) override { playback = switches; }
  void set_pause_lengths(const PauseLengths& lengths) override { pauses = lengths; }

  // The samples of every image, in order.
  std::vector<uint8_t> samples() const {
    std::vector<uint8_t> all;
    for (const auto& image : images) all.insert(all.end(), image.begin() + 44, image.end());
    return all;
  }

  std::vector<std::vector<uint8_t>> images;
  std::vector<std::string> events;
  PlaybackSwitches playback;
  PauseLengths pauses;
};

struct Unit {
  std::string name;
  size_t length;
  uint8_t value;
};

// A run of equal samples.
struct SampleRun {
  uint8_t value;
  size_t count;
  bool operator==(const SampleRun&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const SampleRun& run) {
  return out << "{" << int(run.value) << " x" << run.count << "}";
}

// The samples of a unit cut short end in a fade to silence of 2 ms.
inline constexpr size_t kCutFade = audio::fade_length(11025);

// True when the samples from `at` are the fade that ends a unit of `value`.
inline bool fade_at(const std::vector<uint8_t>& samples, size_t at, uint8_t value) {
  if (at + kCutFade > samples.size()) return false;
  std::vector<uint8_t> fade(kCutFade, value);
  audio::fade_out_to_silence(fade.data(), fade.size(), kCutFade);
  return std::equal(fade.begin(), fade.end(), samples.begin() + static_cast<long>(at));
}

// Runs of equal samples; the fade that ends a unit cut short is counted
// with the run of its unit.
inline std::vector<SampleRun> runs_of(const std::vector<uint8_t>& samples) {
  std::vector<SampleRun> runs;
  for (size_t at = 0; at < samples.size(); ++at) {
    const uint8_t sample = samples[at];
    if (!runs.empty() && runs.back().value == sample) {
      ++runs.back().count;
    } else if (!runs.empty() && !audio::is_quiet(runs.back().value) &&
               fade_at(samples, at, runs.back().value)) {
      runs.back().count += kCutFade;
      at += kCutFade - 1;
    } else {
      runs.push_back({sample, 1});
    }
  }
  return runs;
}

inline std::string little_endian(uint32_t value, int bytes) {
  std::string out;
  riff::append_little_endian(out, value, bytes);
  return out;
}

// The .IND and .DIF files of units given in any order.
inline std::pair<std::string, std::string> unit_database(std::vector<Unit> units) {
  std::sort(units.begin(), units.end(),
            [](const Unit& a, const Unit& b) { return a.name < b.name; });
  std::string index;
  std::string data;
  for (const Unit& unit : units) {
    synth::append_index_entry(index, unit.name, static_cast<uint16_t>(unit.length),
                              static_cast<uint32_t>(data.size()));
    data += std::string(unit.length, static_cast<char>(unit.value));
  }
  return {index, data};
}

// A RIFF file with a format block and a data block of `count` samples.
inline std::string wave_file(size_t count, uint8_t value) {
  const std::vector<uint8_t> samples(count, value);
  const std::vector<uint8_t> image =
      riff::wave_image(samples, {.samples_per_second = 11025, .bits_per_sample = 8, .channels = 1});
  return std::string(image.begin(), image.end());
}

// The letters and diphone directories of a family directory, and a
// synthesizer over them with the settings of one speed.
class SynthFixture : public ::testing::Test {
 protected:
  static constexpr uint8_t kSilence = 128;

  std::string letters() const { return root_ / "letras"; }
  std::string diphones() const { return root_ / "difones"; }
  DatabaseDirectories directories() const { return {letters() + "/", diphones() + "/"}; }
  void write_database(const std::vector<Unit>& units, const std::string& name = "TESTE") {
    const auto [index, data] = unit_database(units);
    root_.write("difones/" + name + ".IND", index);
    root_.write("difones/" + name + ".DIF", data);
  }
  void write_translator_files(const std::string& rules, const std::string& exceptions) {
    root_.write("difones/regras.rgr", rules);
    root_.write("difones/portug.exc", exceptions);
  }
  void write_recording(int code, size_t count, uint8_t value) {
    root_.write("letras/_" + std::to_string(code) + ".wav", wave_file(count, value));
  }

  // Settings with the given cut, kept length and word gap.
  void standard_setup(const std::vector<Unit>& units, int cut = 400, int kept = 0, int gap = 100) {
    settings_.units = {"TESTE", cut, kept, gap};
    write_database(units);
    write_translator_files("", "");
    root_.make_directory("letras");
  }

  Synthesizer& synthesizer() {
    if (synthesizer_ == nullptr) {
      synthesizer_ = std::make_unique<Synthesizer>(SynthesizerServices{files_, output_});
    }
    return *synthesizer_;
  }
  int start() {
    synthesizer().apply_synthesizer_settings(settings_);
    return synthesizer().start_synthesizer(directories());
  }
  std::vector<SampleRun> heard(const std::string& phonemes, bool without_silences = false) {
    output_.images.clear();
    synthesizer().synthesize_phonemes(phonemes, without_silences);
    return runs_of(output_.samples());
  }

  zorave::testing::TempDir root_;
  platform::HostFiles files_;
  SpeedSettings settings_;
  RecordingOutput output_;
  std::unique_ptr<Synthesizer> synthesizer_;
};

}  // namespace zorave::synth::testing
