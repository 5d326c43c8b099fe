// SPDX-License-Identifier: GPL-3.0-or-later
// The speech engine back-ends a family builds: one entry for each kind of
// engine, made once when the family is built and registered with its
// engine dispatch.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/player_host.h"
#include "audio/wave_player.h"
#include "config/configuration.h"
#include "platform/platform.h"
#include "platform/speech/message_router.h"
#include "platform/speech/voice_channel.h"
#include "talk/engine_dispatch.h"
#include "talk/speech_engine.h"

namespace zorave::app {

// What a back-end may use of the family it belongs to.
struct EngineServices {
  platform::Platform& platform;
  // The key queue, whether a key stops sound, and the pumped delays.
  audio::PlayerHost& host;
  // Brings the engine objects' notifications to them, inside the message pump.
  platform::speech::MessageRouter& router;
  config::Configuration& configuration;
  // The second voice plays what it renders through it.
  audio::WavePlayer& player;
  // Says a message of a back-end aloud with the built-in synthesizer and
  // writes it to the sound log (a message box alone is not seen).
  std::function<void(const std::string&)> announce;
  // Where the engines over the platform's speech objects synthesize, as
  // the platform builder says of the platform.
  platform::speech::Synthesis synthesis;
};

struct EngineBackend {
  talk::EngineKind kind;
  std::function<std::unique_ptr<talk::SpeechEngine>(const EngineServices&)> make;
};

using EngineBackends = std::vector<EngineBackend>;

// The second voice, over the synthesizer library and the installation's
// voice data (on every platform).
EngineBackend mbrola_voice_backend();

// The back-ends of the programs on this platform (one file each). A kind without an entry cannot be
// opened, and its text is spoken by the built-in synthesizer.
EngineBackends installed_engine_backends();

// One line for every voice of every registered back-end: the engine type
// that selects the back-end, the voice number, the voice's name.
std::vector<std::string> engine_voice_lines(const talk::EngineDispatch& engines);

}  // namespace zorave::app
