// SPDX-License-Identifier: GPL-3.0-or-later
// The speech engine back-ends on POSIX: the SAPI 4 and SAPI 5 kinds over
// espeak-ng, and the second voice.
#include "app/engine_backends.h"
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
      mbrola_voice_backend(),
  };
}

}  // namespace zorave::app
