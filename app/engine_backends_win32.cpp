// SPDX-License-Identifier: GPL-3.0-or-later
// The speech engine back-ends on Windows: the SAPI 4 engines and the SAPI 5
// voices of the two speech libraries, through the system's component
// system, and the second voice.
#include "app/engine_backends.h"
#include "sapi/win32/system_sapi_backends.h"

namespace zorave::app {
namespace {

using sapi::win32::Apartment;

EngineBackend sapi5_backend(talk::EngineKind kind, sapi::Sapi5Classes classes,
                            Apartment apartment) {
  return {kind, [classes, apartment](const EngineServices& s) {
            return sapi::win32::make_system_sapi5(apartment, classes, s.platform, s.host);
          }};
}

}  // namespace

EngineBackends installed_engine_backends() {
  // The SAPI objects live in the main thread's single-threaded apartment,
  // which the back-ends share (whatever window and audio drivers run) and
  // keep open while any of them lives.
  const Apartment apartment = std::make_shared<const platform::Win32Components>();
  return {
      {talk::EngineKind::kSapi4,
       [apartment](const EngineServices& s) {
         return sapi::win32::make_system_sapi4(apartment, s.platform, s.host,
                                               [&player = s.player] { return player.stop_on_key; });
       }},
      sapi5_backend(talk::EngineKind::kSapi5, sapi::kSpeechLib, apartment),
      sapi5_backend(talk::EngineKind::kSapi54, sapi::kSpeechLib54, apartment),
      mbrola_voice_backend(),
  };
}

}  // namespace zorave::app
