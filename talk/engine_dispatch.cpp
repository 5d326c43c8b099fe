// SPDX-License-Identifier: GPL-3.0-or-later
#include "talk/engine_dispatch.h"

namespace zorave::talk {

// Null when no back-end is registered for the current type; the callers then skip the engine but
// still update their own state.
SpeechEngine* EngineDispatch::backend() const {
  const auto found = backends_.find(engine_kind_of_type(engine_type_));
  return found == backends_.end() ? nullptr : found->second;
}

bool EngineDispatch::engine_open(int voice, int speed, int pitch,
                                 const std::string& output_wave_file, int engine_type) {
  // Must be stored before backend() is called, which selects by it. It stays after a failed open
  // too, so later operations go to this type.
  engine_type_ = engine_type;
  SpeechEngine* engine = backend();
  active_ = engine != nullptr && engine->open(voice, speed, pitch, output_wave_file);
  open_failure_.clear();
  if (engine == nullptr) open_failure_ = "no engine of this type is installed";
  if (engine != nullptr && !active_) open_failure_ = engine->open_failure();
  if (active_) wait_until_idle();
  return active_;
}

void EngineDispatch::wait_until_idle() {
  // Only the requested delays are counted, not the time the pump or the engine takes: at most 200
  // rounds of 50 ms.
  for (uint32_t waited = 0; waited < kOpenWaitLimitMs; waited += kOpenWaitStepMs) {
    if (console_.key_available() || !engine_busy(true)) return;
    console_.pumped_delay(kOpenWaitStepMs);
  }
}

void EngineDispatch::engine_close() {
  if (SpeechEngine* engine = backend()) engine->close();
  active_ = false;
}

void EngineDispatch::engine_speak(const std::string& text) {
  if (SpeechEngine* engine = backend()) engine->speak(text);
  // Set even when no back-end took the text; only speech_heard() resets it.
  speech_pending_ = true;
}

bool EngineDispatch::engine_busy(bool text_only) {
  // The pump runs even when there is no back-end to ask.
  console_.message_pump();
  SpeechEngine* engine = backend();
  return engine != nullptr && engine->busy(text_only);
}

void EngineDispatch::engine_silence() {
  if (SpeechEngine* engine = backend()) engine->silence();
}

}  // namespace zorave::talk
