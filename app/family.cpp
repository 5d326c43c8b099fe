// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/family.h"

namespace zorave::app {

Family::Family(platform::Platform& platform, FamilyOptions options)
    : platform_(platform),
      console_(platform),
      configuration_(platform.profile, platform.files,
                     config::start_directory_from(platform.files.current_directory()),
                     config::installed_program_directory(platform.installation)),
      player_(console_, platform.wave_out, platform.files),
      engines_(console_),
      log_(platform.clock),
      talk_(platform, console_, player_, engines_, log_),
      numbers_(talk_, platform.files, platform.clock, log_),
      synthesizer_({platform.files, talk_}),
      voice_(synthesizer_, log_),
      speech_(console_, configuration_, platform.profile, platform.installation, talk_, engines_,
              synthesizer_, log_),
      tones_(talk_, player_, console_, log_),
      opener_(configuration_, platform.files, platform.shell, talk_),
      editor_speech_(talk_, numbers_, speech_, {tones_, opener_, review_}),
      review_(console_, editor_speech_),
      editor_(console_, editor_speech_) {
  if (!options.sound_log.empty()) sound_log_failed_ = !log_.open(platform.files, options.sound_log);
  const EngineServices services{platform_,
                                console_,
                                router_,
                                configuration_,
                                player_,
                                [this](const std::string& text) {
                                  log_.message(text);
                                  talk_.speak_text(text);
                                },
                                options.engine_synthesis};
  for (const EngineBackend& backend : options.engine_backends) {
    std::unique_ptr<talk::SpeechEngine> engine = backend.make(services);
    if (engine == nullptr) continue;
    engines_.register_backend(backend.kind, *engine);
    backends_.push_back(std::move(engine));
  }
  talk_.set_builtin_voice(&voice_);
  talk_.set_number_speaker(&numbers_);
  console_.set_key_observer([this](uint8_t key) { log_.key(key); });
  console_.set_untypable_hook([this] { talk_.error_beep(); });
  platform.wave_out.on_first_failure([this](std::string_view reason) { log_.audio_none(reason); });
}

// The platform outlives the family: nothing may report to its log any more.
Family::~Family() {
  platform_.wave_out.on_first_failure(nullptr);
}

}  // namespace zorave::app
