// The speech engine back-ends a family builds: one entry for each kind of
// engine, made once when the family is built and registered with its
// engine dispatch.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/wave_player.h"
#include "config/configuration.h"
#include "console/console.h"
#include "platform/platform.h"
#include "talk/engine_dispatch.h"
#include "talk/speech_engine.h"

namespace zorave::app {

// What a back-end may use of the family it belongs to.
struct EngineServices {
  platform::Platform& platform;
  console::Console& console;
  config::Configuration& configuration;
  // Its stop-on-key setting decides whether text is dropped while a key waits.
  audio::WavePlayer& player;
  // Says a message of a back-end aloud with the built-in synthesizer and
  // writes it to the sound log (a message box alone is not seen).
  std::function<void(const std::string&)> announce;
};

struct EngineBackend {
  talk::EngineKind kind;
  std::function<std::unique_ptr<talk::SpeechEngine>(const EngineServices&)> make;
};

using EngineBackends = std::vector<EngineBackend>;

// The back-ends of the programs. A kind without an entry cannot be opened,
// and its text is spoken by the built-in synthesizer.
EngineBackends installed_engine_backends();

// One line for every voice of every registered back-end: the engine type
// that selects the back-end, the voice number, the voice's name.
std::vector<std::string> engine_voice_lines(const talk::EngineDispatch& engines);

}  // namespace zorave::app
