#include "talk/engine_dispatch.h"

namespace zorave::talk {

EngineKind engine_kind_of_type(int engine_type) {
  switch (engine_type) {
    case 3:
      return EngineKind::kMbrolaVoice;
    case 5:
      return EngineKind::kSapi5;
    case 54:
      return EngineKind::kSapi54;
    default:
      return EngineKind::kSapi4;
  }
}

SpeechEngine* EngineDispatch::backend() const {
  const auto found = backends_.find(engine_kind_of_type(engine_type_));
  return found == backends_.end() ? nullptr : found->second;
}

bool EngineDispatch::engine_open(int voice, int speed, int pitch,
                                 const std::string& output_wave_file, int engine_type) {
  engine_type_ = engine_type;
  SpeechEngine* engine = backend();
  if (engine == nullptr || !engine->open(voice, speed, pitch, output_wave_file)) return false;
  while (engine_busy(true)) console_.pumped_delay(kOpenWaitMs);
  return true;
}

void EngineDispatch::engine_close() {
  if (SpeechEngine* engine = backend()) engine->close();
}

void EngineDispatch::engine_speak(const std::string& text) {
  if (SpeechEngine* engine = backend()) engine->speak(text);
}

bool EngineDispatch::engine_busy(bool text_only) {
  console_.message_pump();
  SpeechEngine* engine = backend();
  return engine != nullptr && engine->busy(text_only);
}

void EngineDispatch::engine_silence() {
  if (SpeechEngine* engine = backend()) engine->silence();
}

}  // namespace zorave::talk
