// SPDX-License-Identifier: GPL-3.0-or-later
// Speech start-up and shutdown: the settings of the speed, the built-in
// synthesizer (always started), the directories, and a speech engine when
// the settings ask for one.
#pragma once

#include <string>

#include "config/configuration.h"
#include "console/console.h"
#include "platform/installation.h"
#include "platform/profile.h"
#include "synth/synthesizer.h"
#include "talk/engine_dispatch.h"
#include "talk/speech.h"

namespace zorave::talk {

// Speaks runs of words with the built-in synthesizer.
class SynthesizerVoice : public BuiltInVoice {
 public:
  SynthesizerVoice(synth::Synthesizer& synthesizer, SoundLog& log)
      : synthesizer_(synthesizer), log_(log) {}
  void speak_words(std::string_view run) override;

 private:
  synth::Synthesizer& synthesizer_;
  SoundLog& log_;
};

class SpeechControl {
 public:
  static constexpr int kDefaultSpeed = 3;
  // The exit code of a program whose built-in synthesizer cannot start.
  static constexpr int kStartFailureExitCode = 1;

  SpeechControl(console::Console& console, config::Configuration& configuration,
                platform::Profile& profile, platform::Installation& installation,
                TalkingServices& talk, EngineDispatch& engines, synth::Synthesizer& synthesizer,
                SoundLog& log)
      : console_(console),
        configuration_(configuration),
        profile_(profile),
        installation_(installation),
        talk_(talk),
        engines_(engines),
        synthesizer_(synthesizer),
        log_(log) {}

  // A speed below 1 reads the speed from the settings. When the built-in
  // synthesizer cannot start, says so on the console and on standard error
  // (what was missing, where the settings came from), sounds the error
  // beep, waits for Enter and ends the program with kStartFailureExitCode.
  // Opens the engine the settings ask for (see open_engine).
  void speech_start_up(int speed, const std::string& prompt_directory);
  // Opens the engine of that type, as EngineDispatch::engine_open does. An
  // engine that cannot be opened leaves the speaking to the built-in
  // synthesizer, as it always has, and nothing more is heard; why is said
  // on standard error and in the sound log (an "engine none" line), once
  // for each reason.
  bool open_engine(int voice, int speed, int pitch, const std::string& output_wave_file,
                   int engine_type);
  // Lets queued speech finish, silences everything and releases the engine
  // and the synthesizer.
  void speech_shutdown();
  // A speed change while the program runs.
  void change_speed(int speed);
  int speed() const { return speed_; }

 private:
  [[noreturn]] void report_start_failure(int code);
  // What standard error is told: what was missing and which settings file
  // the directories were looked for in.
  void explain_start_failure(int code);
  void open_engine_if_asked();
  void report_engine_failure(int engine_type);

  console::Console& console_;
  config::Configuration& configuration_;
  platform::Profile& profile_;
  platform::Installation& installation_;
  TalkingServices& talk_;
  EngineDispatch& engines_;
  synth::Synthesizer& synthesizer_;
  SoundLog& log_;
  std::string reported_engine_failure_;
  std::string prompt_directory_;
  int speed_ = kDefaultSpeed;
};

}  // namespace zorave::talk
