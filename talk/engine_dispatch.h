// SPDX-License-Identifier: GPL-3.0-or-later
// The engine dispatch: the five engine operations, forwarded to the
// back-end of the engine type given to the last engine open, and the state
// of the engine the talking services speak through.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "console/console.h"
#include "talk/speech_engine.h"

namespace zorave::talk {

class EngineDispatch {
 public:
  static constexpr int kInitialType = engine_type::kSapi4;
  // After a successful open the dispatch waits, in steps of this length,
  // for the engine to have nothing queued; it gives up after the limit or
  // as soon as a key is typed, so that an engine that never stops
  // reporting busy cannot hold the program.
  static constexpr uint32_t kOpenWaitStepMs = 50;
  static constexpr uint32_t kOpenWaitLimitMs = 10000;

  explicit EngineDispatch(console::Console& console) : console_(console) {}

  // Makes a back-end available; a kind without one cannot be opened.
  void register_backend(EngineKind kind, SpeechEngine& engine) { backends_[kind] = &engine; }
  const std::map<EngineKind, SpeechEngine*>& backends() const { return backends_; }

  // Opens the engine of that type, which then selects the back-end of every
  // later operation; on success waits until it has nothing queued (within
  // the bounds above) before returning. The engine is active from a
  // successful open to its close.
  bool engine_open(int voice, int speed, int pitch, const std::string& output_wave_file,
                   int engine_type);
  // Why the last engine open failed, in the system's text: the back-end's
  // reason, or that no back-end has the type. Empty after a successful open
  // or one whose back-end cannot tell.
  const std::string& open_failure() const { return open_failure_; }
  void engine_close();
  // Hands the text to the engine; its speech is then pending.
  void engine_speak(const std::string& text);
  // Runs the message pump first, then asks the back-end.
  bool engine_busy(bool text_only);
  void engine_silence();

  int engine_type() const { return engine_type_; }
  bool engine_active() const { return active_; }
  // Whether text may still be spoken that nobody has waited for: true at
  // the start (an engine may be speaking) and after every engine_speak.
  bool speech_pending() const { return speech_pending_; }
  // The pending speech has been waited for.
  void speech_heard() { speech_pending_ = false; }

 private:
  SpeechEngine* backend() const;
  void wait_until_idle();

  console::Console& console_;
  std::map<EngineKind, SpeechEngine*> backends_;
  int engine_type_ = kInitialType;
  bool active_ = false;
  bool speech_pending_ = true;
  std::string open_failure_;
};

}  // namespace zorave::talk
