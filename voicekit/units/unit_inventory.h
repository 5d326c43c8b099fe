// SPDX-License-Identifier: GPL-3.0-or-later
// The unit inventory: which units synthesis asks for. Texts run through
// the system's own translator and concatenation; every unit name looked up
// (fallbacks included, when a unit is missing) is counted, with how often
// it was found and how often a noise burst stood in for a missing one.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "synth/concatenator.h"
#include "synth/exceptions.h"
#include "synth/output_buffer.h"
#include "synth/rules.h"
#include "synth/settings.h"
#include "synth/translator.h"
#include "synth/unit_database.h"

namespace zorave::voicekit {

struct LookupTally {
  std::map<std::string, uint64_t> units;    // unit name -> lookups
  std::map<std::string, uint64_t> missing;  // unit name -> lookups not found
  uint64_t lookups = 0;
  uint64_t found = 0;
  uint64_t noise_bursts = 0;
  std::vector<std::string> noisy_texts;  // the first texts that made a noise burst

  double found_share() const { return lookups == 0 ? 1.0 : double(found) / double(lookups); }
};

// Counts the lookups of units ("$" names); character recordings are not
// units and are left out.
class LookupRecorder : public synth::UnitLookupObserver {
 public:
  explicit LookupRecorder(LookupTally& tally) : tally_(tally) {}
  void unit_looked_up(std::string_view name, bool found) override;
  void noise_burst(std::string_view missing_name) override;
  // Noise since the last call.
  bool take_noise() { return std::exchange(noise_, false); }

 private:
  LookupTally& tally_;
  bool noise_ = false;
};

// Translates texts and concatenates their phonemes against a database
// (an unopened one has no units, so every fallback is looked up too); the
// sound itself is discarded.
class SynthesisRun {
 public:
  SynthesisRun(const synth::RuleLists& rules, const synth::TranslatorExceptions& exceptions,
               const synth::VoiceDatabase& database);

  void speak(std::string_view text);
  const LookupTally& tally() const { return tally_; }

 private:
  class Discard : public synth::SpeechOutput {
   public:
    void play_sound_and_wait(std::span<const uint8_t>) override {}
    void wait_while_speech_busy() override {}
    void set_playback(const synth::PlaybackSwitches&) override {}
    void set_pause_lengths(const synth::PauseLengths&) override {}
  };
  static constexpr size_t kNoisyTextsKept = 20;

  synth::Translator translator_;
  synth::UnitSettings settings_;
  Discard discard_;
  synth::OutputBuffer output_{discard_};
  synth::Concatenator concatenator_;
  LookupTally tally_;
  LookupRecorder recorder_{tally_};
};

// The lines of a UTF-8 word list in the system's code page; empty lines
// are left out. False when the file cannot be read.
bool read_word_list(const std::string& path, std::vector<std::string>& words);

// The texts the kit speaks besides the word list: the letter preparer's
// prompts and the words of spoken numbers, dates and times.
std::vector<std::string> spoken_texts();

}  // namespace zorave::voicekit
