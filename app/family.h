// SPDX-License-Identifier: GPL-3.0-or-later
// One of each module of the family, wired together on one platform, with
// the module start-ups done.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/console_router.h"
#include "app/engine_backends.h"
#include "audio/wave_player.h"
#include "config/configuration.h"
#include "console/console.h"
#include "console/line_editor.h"
#include "console/screen_review.h"
#include "platform/platform.h"
#include "synth/synthesizer.h"
#include "talk/editor_speech.h"
#include "talk/engine_dispatch.h"
#include "talk/help_opener.h"
#include "talk/sound_log.h"
#include "talk/speech.h"
#include "talk/speech_control.h"
#include "talk/spoken_numbers.h"
#include "talk/touch_tones.h"

namespace zorave::app {

struct FamilyOptions {
  std::string sound_log;  // where the sound log goes (UTF-8 path); empty: nowhere
  // The engine back-ends to build and register; a test hands its own.
  EngineBackends engine_backends = installed_engine_backends();
  // Where the engines synthesize: the platform builder says so for the
  // platform it builds. On the program's own thread unless told otherwise,
  // as a platform of virtual time needs (its time runs only while the
  // program sleeps); on a platform of real time that only holds up the
  // program while a text is synthesized.
  platform::speech::Synthesis engine_synthesis = platform::speech::Synthesis::kInline;
};

class Family {
 public:
  explicit Family(platform::Platform& platform, FamilyOptions options = {});
  ~Family();
  Family(const Family&) = delete;
  Family& operator=(const Family&) = delete;

  platform::Platform& platform() { return platform_; }
  console::Console& console() { return console_; }
  // The console's message pump as the engine objects' router.
  platform::speech::MessageRouter& message_router() { return router_; }
  config::Configuration& configuration() { return configuration_; }
  audio::WavePlayer& player() { return player_; }
  talk::EngineDispatch& engines() { return engines_; }
  talk::TalkingServices& talk() { return talk_; }
  talk::SpokenNumbers& numbers() { return numbers_; }
  talk::SpeechControl& speech() { return speech_; }
  synth::Synthesizer& synthesizer() { return synthesizer_; }
  console::LineEditor& editor() { return editor_; }
  console::ScreenReview& review() { return review_; }
  talk::HelpOpener& opener() { return opener_; }
  talk::TouchTones& tones() { return tones_; }
  talk::SoundLog& sound_log() { return log_; }
  bool sound_log_failed() const { return sound_log_failed_; }

 private:
  platform::Platform& platform_;
  console::Console console_;
  ConsoleRouter router_{console_};
  config::Configuration configuration_;
  audio::WavePlayer player_;
  talk::EngineDispatch engines_;
  talk::SoundLog log_;
  talk::TalkingServices talk_;
  talk::SpokenNumbers numbers_;
  synth::Synthesizer synthesizer_;
  talk::SynthesizerVoice voice_;
  talk::SpeechControl speech_;
  talk::TouchTones tones_;
  talk::HelpOpener opener_;
  // The editor's speech reaches the review, which speaks through it.
  talk::EditorSpeechServices editor_speech_;
  console::ScreenReview review_;
  console::LineEditor editor_;
  std::vector<std::unique_ptr<talk::SpeechEngine>> backends_;
  bool sound_log_failed_ = false;
};

}  // namespace zorave::app
