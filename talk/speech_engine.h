// SPDX-License-Identifier: GPL-3.0-or-later
// One kind of speech engine as the talking services drive it, and the engine
// type numbers of the settings that select one. Back-ends implement this
// interface and nothing else of the talking services.
#pragma once

#include <string>
#include <vector>

namespace zorave::talk {

// The engine types of the settings (TIPOSAPI of SERVFALA). Every value not
// named here selects the SAPI 4 engine.
namespace engine_type {
inline constexpr int kMbrolaVoice = 3;
inline constexpr int kSapi4 = 4;
inline constexpr int kSapi5 = 5;
inline constexpr int kSapi54 = 54;
}  // namespace engine_type

// The back-end kinds the engine types select.
enum class EngineKind { kMbrolaVoice, kSapi5, kSapi54, kSapi4 };

constexpr EngineKind engine_kind_of_type(int type) {
  switch (type) {
    case engine_type::kMbrolaVoice:
      return EngineKind::kMbrolaVoice;
    case engine_type::kSapi5:
      return EngineKind::kSapi5;
    case engine_type::kSapi54:
      return EngineKind::kSapi54;
    default:
      return EngineKind::kSapi4;
  }
}

// The engine type the settings give for a kind.
constexpr int engine_type_of_kind(EngineKind kind) {
  switch (kind) {
    case EngineKind::kMbrolaVoice:
      return engine_type::kMbrolaVoice;
    case EngineKind::kSapi5:
      return engine_type::kSapi5;
    case EngineKind::kSapi54:
      return engine_type::kSapi54;
    case EngineKind::kSapi4:
      break;
  }
  return engine_type::kSapi4;
}

class SpeechEngine {
 public:
  virtual ~SpeechEngine() = default;
  // True when the engine can speak; the back-end keeps its state until
  // close(). The meaning of voice, speed and pitch is the back-end's; an
  // empty `output_wave_file` speaks to the sound device.
  virtual bool open(int voice, int speed, int pitch, const std::string& output_wave_file) = 0;
  // Why the last open failed, in the system's text (a library, a database
  // or data that could not be used); empty when it succeeded, or when the
  // back-end cannot tell.
  virtual std::string open_failure() { return {}; }
  // Releases everything of the engine; open() may follow.
  virtual void close() = 0;
  // Queues the text and returns without waiting for its end.
  virtual void speak(const std::string& text) = 0;
  // True while text is queued (and, without `text_only`, while sound plays).
  virtual bool busy(bool text_only) = 0;
  // Stops speaking at once and drops queued text.
  virtual void silence() = 0;
  // The names of the voices the engine offers: the voice number k selects
  // the k-th, counted from 1. Empty when it has none.
  virtual std::vector<std::string> voices() = 0;
  // Why the output WAV file of the last open lost sound or could not be
  // finished, asked after close(); empty when all of it was written, and
  // for an engine that speaks to the sound device.
  virtual std::string output_failure() { return {}; }
};

}  // namespace zorave::talk
