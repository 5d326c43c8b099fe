// SPDX-License-Identifier: GPL-3.0-or-later
// The MBROLA voice: where its data files and database are found, its start
// and end, the synthesis run that writes phoneme lines to the synthesizer
// library and plays (or writes) the samples it returns, and the engine
// operations through which the talking services drive it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/player_host.h"
#include "audio/wave_player.h"
#include "config/configuration.h"
#include "mbrolavoice/dictionaries.h"
#include "mbrolavoice/expansion.h"
#include "mbrolavoice/letter_rules.h"
#include "mbrolavoice/mbrola.h"
#include "mbrolavoice/phoneme_timing.h"
#include "mbrolavoice/prosody.h"
#include "platform/platform.h"
#include "riff/wave_file_writer.h"
#include "talk/speech_engine.h"

namespace zorave::mbrolavoice {

inline constexpr uint32_t kSamplesPerSecond = 16000;
inline constexpr size_t kStagingSamples = 16000;
inline constexpr size_t kPlayImageBytes = 2 * kStagingSamples;
// A play image is handed over once it holds half a second of samples.
inline constexpr size_t kPieceBytes = 16000;
inline constexpr size_t kShortestImage = 256;

// Where the voice looks when neither the settings nor the registry say.
struct VoiceDefaults {
  std::string data_directory;  // of the five data files
  std::string database_path;   // of the database, when the registry names an empty one
};
// Under the installation's family directory: "terunatts/".
VoiceDefaults installed_voice_defaults(platform::Installation& installation);

struct VoiceFileSet {
  std::string database;
  std::string directory;
  std::string base;
  std::string rules, exceptions, abbreviations, prosody, diphones;
};

// Reads a plain string of the machine-wide store; the path is split at its
// last backslash into key and value name.
std::optional<std::string> read_registry_text(platform::Registry& registry,
                                              const std::string& path);

VoiceFileSet resolve_voice_files(config::Configuration& configuration, platform::Registry& registry,
                                 const VoiceDefaults& defaults);

// The four text stages of a synthesis run over the voice's tables.
class VoicePipeline {
 public:
  // The loaders' failures as the voice reports them; empty when all loaded.
  std::string load(platform::FileSystem& files, const VoiceFileSet& set,
                   const ProsodyMessage& message);
  void release();
  // The path of the file the last load failed on; empty when all loaded.
  const std::string& failed_file() const { return failed_file_; }

  std::string expand(const std::string& text) const { return expansion_.expand_text(text); }
  std::vector<std::string> words(const std::string& expanded) const {
    return prosody_.phrase_analysis(expanded);
  }
  PhonemeList phonemes(const std::vector<std::string>& words) const {
    return rules_.convert_words(words, exceptions_);
  }
  std::vector<std::string> lines(const PhonemeList& phonemes, double duration_factor,
                                 double pitch_factor) {
    return timing_.phoneme_timing(phonemes, duration_factor, pitch_factor);
  }

 private:
  ExceptionTable exceptions_;
  AbbreviationTable abbreviations_;
  LetterRules rules_;
  Prosody prosody_;
  DiphoneList diphones_;
  TextExpansion expansion_{abbreviations_};
  PhonemeTiming timing_{prosody_, diphones_};
  std::string failed_file_;
};

// The duration and pitch factors of an engine speed and pitch.
double duration_factor_of_speed(int speed);
double pitch_factor_of_pitch(int pitch);

struct VoiceServices {
  platform::Platform& platform;
  config::Configuration& configuration;
  audio::WavePlayer& player;
  audio::PlayerHost& host;
  // Says a loader's message aloud, as the message box shows it.
  std::function<void(const std::string&)> announce;
};

class TerunaVoice {
 public:
  TerunaVoice(VoiceServices services, VoiceDefaults defaults);
  ~TerunaVoice();
  TerunaVoice(const TerunaVoice&) = delete;
  TerunaVoice& operator=(const TerunaVoice&) = delete;

  const VoiceFileSet& voice_files() const { return files_; }
  bool voice_start(std::string database, std::string rules, std::string exceptions,
                   std::string abbreviations, std::string prosody, std::string diphones);
  void voice_end();
  void set_output_wave_file(const std::string& name) { output_wave_file_ = name; }
  void set_voice_factors(double duration, double pitch);
  bool voice_playing();
  void voice_stop();
  bool speak_with_voice(const std::string& text);

  const std::string& last_voice_error() const { return last_error_; }
  // Why the last voice_start failed, in the system's text, for standard
  // error and the sound log (the voice's own error above is what its
  // callers are told): the library, the database or the file that could
  // not be used. Empty after a start that succeeded.
  const std::string& open_failure() const { return open_failure_; }
  // Why the output file of the last start lost sound or could not be
  // finished, in the system's words; empty when all of it was written.
  const std::string& output_failure() const { return output_failure_; }
  bool file_output_mode() const { return output_ != nullptr; }
  double duration_factor() const { return duration_factor_; }
  double pitch_factor() const { return pitch_factor_; }

 private:
  static constexpr size_t kErrorCapacity = 255;
  bool open_output_file();
  void finish_output_file();
  void show_message(const std::string& text);
  void collect(size_t n);
  void play_collected();
  void set_error(std::string text);
  // The library's words for its last error, after ": "; empty without any.
  std::string library_error() const;

  VoiceServices services_;
  VoiceDefaults defaults_;
  VoiceFileSet files_;
  MbrolaBinding binding_;
  VoicePipeline pipeline_;
  std::string output_wave_file_;
  std::unique_ptr<riff::WaveFileWriter> output_;
  std::string output_failure_;
  bool output_failed_ = false;
  double duration_factor_ = 1.0;
  double pitch_factor_ = 1.0;
  std::string last_error_;
  std::string open_failure_;
  std::vector<short> staging_;
  std::vector<uint8_t> image_;
  size_t collected_ = 0;
};

// Engine type 3 of the talking services.
class TerunaEngine : public talk::SpeechEngine {
 public:
  TerunaEngine(VoiceServices services, VoiceDefaults defaults)
      : services_(services), voice_(services, std::move(defaults)) {}

  bool open(int voice, int speed, int pitch, const std::string& output_wave_file) override;
  void close() override;
  void speak(const std::string& text) override;
  bool busy(bool text_only) override;
  void silence() override;
  std::vector<std::string> voices() override { return {}; }
  std::string open_failure() override { return voice_.open_failure(); }
  std::string output_failure() override { return voice_.output_failure(); }

  TerunaVoice& voice() { return voice_; }

 private:
  void wake_up();
  VoiceServices services_;
  TerunaVoice voice_;
};

}  // namespace zorave::mbrolavoice
