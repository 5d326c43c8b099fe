#include "synth/synthesizer.h"

namespace zorave::synth {

Synthesizer::Synthesizer(SynthesizerServices services)
    : services_(services), buffer_(services.output) {}

void Synthesizer::apply_synthesizer_settings(const SpeedSettings& settings) {
  settings_ = settings;
  services_.output.set_playback(settings_.playback);
  services_.output.set_pause_lengths(settings_.pauses);
}

int Synthesizer::start_synthesizer(const DatabaseDirectories& directories) {
  if (!usable_directory(services_.files, directories.letters) ||
      !usable_directory(services_.files, directories.diphones)) {
    database_.close();
    return kVoiceDatabaseMissing;
  }
  if (!database_.open_in(services_.files, directories, settings_.units.database_name)) {
    return kVoiceDatabaseMissing;
  }
  if (!load_translator_files(services_.files, database_.directories().diphones, rules_,
                             exceptions_)) {
    return kTranslatorFilesMissing;
  }
  buffer_.allocate();
  return kStarted;
}

void Synthesizer::release_synthesizer() {
  buffer_.release();
  rules_.release();
  database_.close();
}

void Synthesizer::synthesize_phonemes(std::string_view phonemes,
                                      bool without_punctuation_silences) {
  concatenator_.synthesize_phonemes(phonemes, without_punctuation_silences);
}

std::string Synthesizer::translate_to_phonemes(std::string_view text) {
  return translator_.translate_to_phonemes(text);
}

bool load_translator_files(platform::FileSystem& files, const std::string& diphone_directory,
                           RuleLists& rules, TranslatorExceptions& exceptions) {
  return rules.load(files, diphone_directory + kRulesFileName) &&
         exceptions.load(files, diphone_directory + kExceptionsFileName);
}

}  // namespace zorave::synth
