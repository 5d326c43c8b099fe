#include "app/engine_backends.h"

#include "mbrolavoice/utts_teruna.h"
#include "platform/speech/espeak_provider.h"
#include "platform/virtual/virtual_clock.h"
#include "sapi/sapi_backends.h"

namespace zorave::app {
namespace {

// On the virtual platform time runs only while the program sleeps, so the
// engines synthesize on the program's own thread there, in virtual time.
platform::speech::Synthesis synthesis_for(const platform::Platform& platform) {
  return dynamic_cast<const platform::VirtualClock*>(&platform.clock) != nullptr
             ? platform::speech::Synthesis::kInline
             : platform::speech::Synthesis::kWorkerThread;
}

EngineBackend sapi5_backend(talk::EngineKind kind, sapi::Sapi5Classes classes,
                            std::shared_ptr<platform::speech::SpeechProvider> provider) {
  return {kind, [classes, provider](const EngineServices& s) {
            return sapi::make_sapi5(classes, {provider, synthesis_for(s.platform)}, s.platform,
                                    s.console);
          }};
}

}  // namespace

EngineBackends installed_engine_backends() {
  // Every back-end over the platform's speech engines shares one provider:
  // espeak-ng is one engine per process.
  const auto espeak = std::make_shared<platform::speech::EspeakProvider>();
  return {
      {talk::EngineKind::kSapi4,
       [espeak](const EngineServices& s) {
         return sapi::make_sapi4({espeak, synthesis_for(s.platform)}, s.platform, s.console,
                                 s.player);
       }},
      sapi5_backend(talk::EngineKind::kSapi5, sapi::kSpeechLib, espeak),
      sapi5_backend(talk::EngineKind::kSapi54, sapi::kSpeechLib54, espeak),
      {talk::EngineKind::kMbrolaVoice,
       [](const EngineServices& s) {
         return std::make_unique<mbrolavoice::TerunaEngine>(
             mbrolavoice::VoiceServices{s.platform, s.configuration, s.player, s.console,
                                        s.announce},
             mbrolavoice::installed_voice_defaults(s.platform.installation));
       }},
  };
}

std::vector<std::string> engine_voice_lines(const talk::EngineDispatch& engines) {
  std::vector<std::string> lines;
  for (const auto& [kind, engine] : engines.backends()) {
    const std::vector<std::string> voices = engine->voices();
    for (size_t k = 0; k < voices.size(); ++k) {
      lines.push_back(std::to_string(talk::engine_type_of_kind(kind)) + " " +
                      std::to_string(k + 1) + " " + voices[k]);
    }
  }
  return lines;
}

}  // namespace zorave::app
