// SPDX-License-Identifier: GPL-3.0-or-later
#include "voicekit/units/unit_inventory.h"

#include <fstream>

#include "platform/encoding.h"
#include "text/characters.h"
#include "voicekit/recording_list.h"

namespace zorave::voicekit {

// Runs texts through translation and concatenation and counts the unit lookups this causes. speak
// drives both stages, and the concatenator reports to the recorder, which adds to the tally of the
// same run and raises a flag on a noise burst. After each text speak takes that flag to decide
// whether to keep the text as a noisy one. Counts add up over all texts of a run.
void LookupRecorder::unit_looked_up(std::string_view name, bool found) {
  if (name.empty() || name[0] != '$') return;
  // The database holds upper-case names; the lookup upper-cases a to z.
  std::string key(name);
  for (char& c : key) c = text::to_upper_ascii(c);
  ++tally_.units[key];
  ++tally_.lookups;
  if (found) {
    ++tally_.found;
  } else {
    ++tally_.missing[key];
  }
}

void LookupRecorder::noise_burst(std::string_view) {
  ++tally_.noise_bursts;
  noise_ = true;
}

SynthesisRun::SynthesisRun(const synth::RuleLists& rules,
                           const synth::TranslatorExceptions& exceptions,
                           const synth::VoiceDatabase& database)
    : translator_(rules, exceptions), concatenator_(database, settings_, output_) {
  output_.allocate();
  // Attached here and not in the initialiser list because recorder_ is declared after
  // concatenator_ and so is constructed later.
  concatenator_.set_lookup_observer(&recorder_);
}

void SynthesisRun::speak(std::string_view text) {
  concatenator_.synthesize_phonemes(translator_.translate_to_phonemes(text), false);
  // take_noise comes first so that the flag is cleared after every text, even when the list is
  // full.
  if (recorder_.take_noise() && tally_.noisy_texts.size() < kNoisyTextsKept) {
    tally_.noisy_texts.emplace_back(text);
  }
}

bool read_word_list(const std::string& path, std::vector<std::string>& words) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  for (std::string line; std::getline(in, line);) {
    // Binary reading leaves the carriage return of a CRLF line end; a line holding nothing else
    // becomes empty and is dropped.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) words.push_back(platform::utf8_to_cp1252(line));
  }
  return true;
}

std::vector<std::string> spoken_texts() {
  std::vector<std::string> texts;
  for (const auto& part : {prompt_recordings(), number_word_recordings(), date_time_recordings()}) {
    for (const Recording& recording : part) {
      if (!recording.text.empty()) texts.push_back(recording.text);
    }
  }
  return texts;
}

}  // namespace zorave::voicekit
