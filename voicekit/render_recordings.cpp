// SPDX-License-Identifier: GPL-3.0-or-later
// Renders every recording of the voice kit: the letter preparer's prompts,
// the character names, the number, date and time words, the editor's
// system prompts (spoken by espeak-ng) and the touch tones (computed), all
// as 11025 Hz, 8-bit, mono RIFF files with a 44-byte header.
//
//   render_recordings --prompts DIR --letters DIR --characters FILE
//                     --system-prompts FILE [--voice NAME] [--stamp FILE]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/encoding.h"
#include "voicekit/espeak_voice.h"
#include "voicekit/kit_file.h"
#include "voicekit/progress.h"
#include "voicekit/recording_list.h"
#include "voicekit/sound_shaping.h"
#include "voicekit/tool_options.h"
#include "voicekit/touch_tones.h"

namespace zorave::voicekit {
namespace {

namespace fs = std::filesystem;

// Loudness of speech, and the highest peak any recording may reach.
constexpr float kSpeechRms = 0.2f;
constexpr float kPeakLimit = 0.9f;
// Samples quieter than this share of the peak count as leading or
// trailing silence; 10 ms of them stay before and after the sound.
constexpr float kSilenceFraction = 0.02f;
constexpr double kKeptSilenceSeconds = 0.010;
constexpr double kToneSeconds = 0.160;
constexpr float kToneAmplitude = 0.42f;

class Renderer {
 public:
  Renderer(EspeakVoice& voice, ToolOptions options) : voice_(voice), options_(std::move(options)) {}

  // The 8-bit samples of one recording, or false with `error_` set.
  bool sound_of(const Recording& recording, std::vector<uint8_t>& samples) {
    std::vector<float> sound;
    if (recording.tone_key != 0) {
      sound = touch_tone(recording.tone_key, kRecordingRate, kToneSeconds, kToneAmplitude);
    } else if (!speech_of(recording, sound)) {
      return false;
    }
    samples = to_unsigned_8bit(sound);
    return true;
  }

  bool write(const Recording& recording, size_t& bytes) {
    std::vector<uint8_t> samples;
    if (!sound_of(recording, samples)) return false;
    const fs::path directory =
        options_.get(recording.place == Place::kPrompts ? "--prompts" : "--letters");
    const std::vector<uint8_t> image = wave_file_image(samples, kRecordingRate);
    bytes += image.size();
    return write_kit_file(directory / (recording.name + ".wav"), image, error_);
  }

  const std::string& error() const { return error_; }

 private:
  bool speech_of(const Recording& recording, std::vector<float>& sound) {
    std::vector<short> rendered;
    if (!voice_.render(platform::cp1252_to_utf8(recording.text), rendered)) {
      error_ = "espeak-ng could not speak the text of " + recording.name;
      return false;
    }
    sound = to_float(rendered);
    const double rate = voice_.sample_rate();
    trim_silence(sound, kSilenceFraction, static_cast<size_t>(rate * kKeptSilenceSeconds));
    if (sound.empty()) {
      error_ = "espeak-ng gave no sound for " + recording.name;
      return false;
    }
    auto resampled = resample(sound, rate, kRecordingRate, error_);
    if (!resampled) return false;
    sound = std::move(*resampled);
    normalise(sound, kSpeechRms, kPeakLimit);
    fade_ends(sound, kFadeSamples);
    return true;
  }

  EspeakVoice& voice_;
  ToolOptions options_;
  std::string error_;
};

bool collect(const ToolOptions& options, std::vector<Recording>& all, std::string& error) {
  for (auto part : {prompt_recordings(), number_word_recordings(), date_time_recordings(),
                    touch_tone_recordings()}) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return character_recordings(options.get("--characters"), all, error) &&
         system_prompt_recordings(options.get("--system-prompts"), all, error);
}

// Names shared by two tables (the "_e" of numbers and of dates) are
// rendered once.
std::vector<Recording> without_repeats(const std::vector<Recording>& all) {
  std::vector<Recording> out;
  std::map<std::string, bool> seen;
  for (const Recording& recording : all) {
    if (seen.emplace(recording.name, true).second) out.push_back(recording);
  }
  return out;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "render_recordings: %s\n", message.c_str());
  return 1;
}

int run(int argc, char** argv) {
  ToolOptions options{{{"--voice", "pt-br"}}};
  if (!options.parse(argc, argv, {"--prompts", "--letters", "--characters", "--system-prompts"})) {
    return fail(
        "usage: render_recordings --prompts DIR --letters DIR --characters FILE "
        "--system-prompts FILE [--voice NAME] [--stamp FILE]");
  }
  std::string error;
  std::vector<Recording> all;
  if (!collect(options, all, error)) return fail(error);
  all = without_repeats(all);
  std::error_code failure;
  fs::create_directories(options.get("--prompts"), failure);
  if (!failure) fs::create_directories(options.get("--letters"), failure);
  if (failure) return fail("cannot make the kit's directories: " + failure.message());

  EspeakVoice voice(options.get("--voice"));
  if (!voice.ready()) return fail(voice.error());
  const auto start = std::chrono::steady_clock::now();
  Renderer renderer(voice, options);
  Progress progress("voice kit", all.size());
  size_t bytes = 0;
  for (const Recording& recording : all) {
    if (!renderer.write(recording, bytes)) return fail(renderer.error());
    progress.step(recording.name);
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("voice kit: %zu recordings, %zu bytes, in %.1f s\n", all.size(), bytes, took.count());
  const std::string stamp = options.get("--stamp");
  if (!stamp.empty()) std::ofstream(stamp, std::ios::trunc) << all.size() << " recordings\n";
  return 0;
}

}  // namespace
}  // namespace zorave::voicekit

int main(int argc, char** argv) {
  return zorave::voicekit::run(argc, argv);
}
