// SPDX-License-Identifier: GPL-3.0-or-later
// The SAPI back-ends as a family builds them: each over its own component
// system of the platform's speech objects, whose notifications reach it
// through the router the family gives (its message pump).
#pragma once

#include <functional>
#include <memory>

#include "audio/player_host.h"
#include "platform/platform.h"
#include "platform/speech/component_system.h"
#include "platform/speech/message_router.h"
#include "platform/speech/speech_provider.h"
#include "platform/speech/voice_channel.h"
#include "sapi/zrsapi4.h"
#include "sapi/zrsapi5.h"
#include "talk/speech_engine.h"

namespace zorave::sapi {

// Where the back-ends' voices come from and how their synthesis runs.
struct SpeechSource {
  std::shared_ptr<platform::speech::SpeechProvider> provider;
  platform::speech::Synthesis synthesis = platform::speech::Synthesis::kWorkerThread;
};

// What the back-ends use of the program around them.
struct BackendServices {
  platform::Platform& platform;
  // The key queue and the pumped delays.
  audio::PlayerHost& host;
  // Brings the speech objects' notifications to them, inside the message pump.
  platform::speech::MessageRouter& router;
  // Whether a waiting key stops what sounds: the wave player's setting, so
  // that recordings and engine speech follow one rule.
  std::function<bool()> key_stops_sound = [] { return true; };
};

std::unique_ptr<talk::SpeechEngine> make_sapi4(const SpeechSource& source,
                                               const BackendServices& services);
std::unique_ptr<talk::SpeechEngine> make_sapi5(Sapi5Classes classes, const SpeechSource& source,
                                               const BackendServices& services);

}  // namespace zorave::sapi
