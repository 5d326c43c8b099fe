// SPDX-License-Identifier: GPL-3.0-or-later
#include "talk/speech_control.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/directories.h"
#include "config/numbers.h"
#include "platform/encoding.h"
#include "platform/paths.h"
#include "talk/synthesizer_settings.h"

namespace zorave::talk {
namespace {

using config::lenient_number;

// Starts, stops and restarts speech from the settings. Start-up settles the speed, starts the
// built-in synthesizer, hands the directories to the talking services and last tries the engine
// the settings may ask for. A synthesizer that cannot start ends the program, while an engine that
// cannot open is only reported. Shutdown releases both, and a speed change is a shutdown followed
// by a start-up with the remembered prompt directory.
constexpr int kHighestEngineSpeed = 10;

}  // namespace

void SynthesizerVoice::speak_words(std::string_view run) {
  const std::string phonemes = synthesizer_.translate_to_phonemes(run);
  // Logged before the synthesis, so the line stands even if the sound is cut short.
  log_.synth(phonemes);
  synthesizer_.synthesize_phonemes(phonemes, false);
}

void SpeechControl::speech_start_up(int speed, const std::string& prompt_directory) {
  if (speed < 1) speed = lenient_number(configuration_.lookup("TRADUTOR", "VELOCIDADE"));
  // Checks a speed passed in as well as one from the settings: 7 becomes 3, and so does a setting
  // that holds no usable number.
  if (speed < 1 || speed > 5) speed = kDefaultSpeed;
  speed_ = speed;
  synthesizer_.apply_synthesizer_settings(read_speed_settings(configuration_, speed));
  const int started =
      synthesizer_.start_synthesizer(read_database_directories(profile_, installation_));
  // Does not return, so everything below can count on a started synthesizer.
  if (started != 0) report_start_failure(started);

  // Kept as it was given, for change_speed; the talking services get it with a separator at the
  // end.
  prompt_directory_ = prompt_directory;
  talk_.prompt_directory = platform::with_trailing_separator(prompt_directory);
  talk_.letters_directory =
      config::letters_directory(profile_, config::installed_directory_defaults(installation_));
  // Asked of the synthesizer after its start, so both use the same directory for recordings.
  talk_.character_directory = synthesizer_.letters_directory();
  open_engine_if_asked();
}

void SpeechControl::report_start_failure(int code) {
  // The console text is in CP1252 bytes, whereas the lines for standard error are converted to
  // UTF-8.
  console_.write_line("Erro de inicializa\xE7\xE3o: " + std::to_string(code));
  console_.write_line("Banco de dados de voz: " +
                      synthesizer_.database_name().substr(0, synth::kDatabaseNameCapacity));
  // The synthesizer is asked for its failure text here, before it is released.
  explain_start_failure(code);
  synthesizer_.release_synthesizer();
  // Nothing can be spoken without the synthesizer: the beep is heard instead.
  talk_.error_beep();
  std::string line;
  // What is typed is not used; the line only holds the message on the screen until Enter.
  console_.plain_line_input(line);
  console_.close_console(kStartFailureExitCode);
}

void SpeechControl::explain_start_failure(int code) {
  // Kept in a local because the pointer below points into it and is used by each message.
  const std::string name = console_.program_name();
  const char* program = name.c_str();
  std::fprintf(stderr, "%s: the built-in synthesizer cannot start (%d): %s\n", program, code,
               platform::cp1252_to_utf8(synthesizer_.start_failure()).c_str());
  // The synthesizer's directories come from the system copy alone.
  const std::string system_copy = platform::cp1252_to_utf8(configuration_.system_settings_path());
  const std::string used = platform::cp1252_to_utf8(configuration_.settings_path());
  const std::vector<std::string> faults = configuration_.settings_faults();
  for (const std::string& fault : faults) {
    std::fprintf(stderr, "%s: %s\n", program, platform::cp1252_to_utf8(fault).c_str());
  }
  if (used.empty()) {
    // The faults printed above already tell why no settings were used.
    if (!faults.empty()) return;
    std::fprintf(stderr, "%s: no settings file: neither %s nor %s exists\n", program,
                 system_copy.c_str(),
                 platform::cp1252_to_utf8(configuration_.settings_file()).c_str());
  } else if (used != system_copy) {
    // Settings came from another file, which does not help the synthesizer. The missing system
    // copy is mentioned only when no fault was listed, since a fault may concern that very file.
    std::fprintf(stderr,
                 "%s: settings read from %s; the synthesizer's directories are read only from "
                 "%s%s\n",
                 program, used.c_str(), system_copy.c_str(),
                 faults.empty() ? ", which does not exist" : "");
  } else {
    std::fprintf(stderr, "%s: settings read from %s\n", program, used.c_str());
  }
}

void SpeechControl::open_engine_if_asked() {
  const std::string wanted = configuration_.lookup("TRADUTOR", "SAPI");
  // An empty setting counts as no.
  if (wanted.empty() || wanted.front() == 'N' || wanted.front() == 'n') return;
  const int voice = lenient_number(configuration_.lookup("SERVFALA", "VOZ"));
  int engine_speed = lenient_number(configuration_.lookup("SERVFALA", "VELOCIDADE"));
  const int pitch = lenient_number(configuration_.lookup("SERVFALA", "TOM"));
  const int type = lenient_number(configuration_.lookup("SERVFALA", "TIPOSAPI"));
  // For types other than 4 a speed above 10 is replaced by 0, not lowered to 10: type 5 with 15
  // opens with 0, type 4 keeps 15.
  if (type != engine_type::kSapi4 && engine_speed > kHighestEngineSpeed) engine_speed = 0;
  open_engine(voice, engine_speed, pitch, "", type);
}

bool SpeechControl::open_engine(int voice, int speed, int pitch,
                                const std::string& output_wave_file, int engine_type) {
  if (engines_.engine_open(voice, speed, pitch, output_wave_file, engine_type)) return true;
  report_engine_failure(engine_type);
  return false;
}

void SpeechControl::report_engine_failure(int engine_type) {
  const std::string why = engines_.open_failure();
  const std::string type = "type " + std::to_string(engine_type);
  // A speed change opens the engine again: the same failure is not told twice.
  if (type + why == reported_engine_failure_) return;
  // Type and reason are remembered together, so another type failing for the same reason is still
  // reported.
  reported_engine_failure_ = type + why;
  std::fprintf(stderr, "%s: the speech engine of %s cannot be opened%s%s\n",
               console_.program_name().c_str(), type.c_str(), why.empty() ? "" : ": ",
               platform::cp1252_to_utf8(why).c_str());
  log_.engine_none(why.empty() ? type : type + ": " + why);
}

void SpeechControl::speech_shutdown() {
  // Must come before the silence, which would cut off speech still playing. A key ends this wait
  // early.
  talk_.wait_while_speech_busy();
  talk_.silence_speech();
  if (engines_.engine_active()) engines_.engine_close();
  synthesizer_.release_synthesizer();
}

void SpeechControl::change_speed(int speed) {
  speech_shutdown();
  // The argument is the field itself, so the assignment in speech_start_up leaves it unchanged. A
  // speed below 1 reads the settings again.
  speech_start_up(speed, prompt_directory_);
}

}  // namespace zorave::talk
