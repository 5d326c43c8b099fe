// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in diphone synthesizer: its settings per speed, its start-up and
// release, translation of text into phoneme strings and their synthesis.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "synth/concatenator.h"
#include "synth/exceptions.h"
#include "synth/output_buffer.h"
#include "synth/rules.h"
#include "synth/settings.h"
#include "synth/speech_output.h"
#include "synth/translator.h"
#include "synth/unit_database.h"

namespace zorave::synth {

// The answers of `start`.
enum StartResult : int {
  kStarted = 0,
  kVoiceDatabaseMissing = 1,    // a directory or a file of the voice database does not open
  kTranslatorFilesMissing = 2,  // the rules or the exceptions file does not open
};

inline constexpr const char* kRulesFileName = "regras.rgr";
inline constexpr const char* kExceptionsFileName = "portug.exc";

struct SynthesizerServices {
  platform::FileSystem& files;
  SpeechOutput& output;
};

class Synthesizer {
 public:
  explicit Synthesizer(SynthesizerServices services);
  Synthesizer(const Synthesizer&) = delete;
  Synthesizer& operator=(const Synthesizer&) = delete;

  // Takes the settings of a speed and hands the playback switches and the
  // pause lengths to the talking services.
  void apply_synthesizer_settings(const SpeedSettings& settings);
  // Opens the voice database of the database name in these directories
  // (each with its trailing "/") and loads the rules and exceptions of the
  // diphone directory: 0, or 1 when a directory does not exist or the
  // database does not open, or 2 when the rules or the exceptions file
  // does not. `start_failure` then names what was missing.
  int start_synthesizer(const DatabaseDirectories& directories);
  // Why the last start failed, naming the directory or the file, as in
  // "the rules file /q/difones/regras.rgr is missing"; empty after a start
  // that succeeded.
  const std::string& start_failure() const { return start_failure_; }
  // Frees the output buffer, the rules and the index, closes the data file.
  void release_synthesizer();
  bool started() const { return buffer_.allocated(); }

  // Plays the sound of a phoneme string, flushed in pieces of at most
  // 63956 samples, each waited for; returns when all has been played. A
  // spelled ",", ".", ":" or ";" becomes a silence unless told otherwise.
  void synthesize_phonemes(std::string_view phonemes, bool without_punctuation_silences);
  std::string translate_to_phonemes(std::string_view text);

  const UnitSettings& unit_settings() const { return settings_.units; }
  const SpeedSettings& settings() const { return settings_; }
  const std::string& database_name() const { return settings_.units.database_name; }
  // The synthesizer letters directory (with its trailing "/") once started.
  const std::string& letters_directory() const { return database_.directories().letters; }
  const std::string& diphone_directory() const { return database_.directories().diphones; }
  // Seeds the noise that stands in for missing short units.
  void seed_noise(uint32_t seed) { buffer_.seed_noise(seed); }

 private:
  SynthesizerServices services_;
  SpeedSettings settings_;
  RuleLists rules_;
  TranslatorExceptions exceptions_;
  Translator translator_{rules_, exceptions_};
  VoiceDatabase database_;
  std::string start_failure_;
  OutputBuffer buffer_;
  Concatenator concatenator_{database_, settings_.units, buffer_};
};

// Loads the rules and the exceptions of a diphone directory (ending in "/")
// into the tables; false when either file does not open.
bool load_translator_files(platform::FileSystem& files, const std::string& diphone_directory,
                           RuleLists& rules, TranslatorExceptions& exceptions);

}  // namespace zorave::synth
