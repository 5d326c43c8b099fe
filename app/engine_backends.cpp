#include "app/engine_backends.h"

#include "mbrolavoice/utts_teruna.h"
#include "platform/speech/espeak_provider.h"
#include "sapi/sapi_backends.h"

namespace zorave::app {
namespace {

EngineBackend sapi5_backend(talk::EngineKind kind, sapi::Sapi5Classes classes,
                            std::shared_ptr<platform::speech::SpeechProvider> provider) {
  return {
      kind, [classes, provider](const EngineServices& s) {
        return sapi::make_sapi5(classes, {provider, s.synthesis}, {s.platform, s.host, s.router});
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
         return sapi::make_sapi4(
             {espeak, s.synthesis},
             {s.platform, s.host, s.router, [&player = s.player] { return player.stop_on_key; }});
       }},
      sapi5_backend(talk::EngineKind::kSapi5, sapi::kSpeechLib, espeak),
      sapi5_backend(talk::EngineKind::kSapi54, sapi::kSpeechLib54, espeak),
      {talk::EngineKind::kMbrolaVoice,
       [](const EngineServices& s) {
         return std::make_unique<mbrolavoice::TerunaEngine>(
             mbrolavoice::VoiceServices{s.platform, s.configuration, s.player, s.host, s.announce},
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
