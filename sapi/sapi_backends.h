// The SAPI back-ends as a family builds them: each over its own component
// system of the platform's speech objects, whose notifications reach it
// through the console's message pump.
#pragma once

#include <memory>

#include "console/console.h"
#include "platform/platform.h"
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

std::unique_ptr<talk::SpeechEngine> make_sapi4(const SpeechSource& source,
                                               platform::Platform& platform,
                                               console::Console& console,
                                               const audio::WavePlayer& player);
std::unique_ptr<talk::SpeechEngine> make_sapi5(Sapi5Classes classes, const SpeechSource& source,
                                               platform::Platform& platform,
                                               console::Console& console);

}  // namespace zorave::sapi
