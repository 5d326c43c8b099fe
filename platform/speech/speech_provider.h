// SPDX-License-Identifier: GPL-3.0-or-later
// What the engine objects need of the synthesizer under them: its voices
// and the synthesis of one text into 16-bit mono samples.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace zorave::platform::speech {

struct ProviderVoice {
  std::string name;        // as the user is told it
  std::string identifier;  // what the provider selects it by
};

struct Utterance {
  std::string text;          // UTF-8
  std::string voice;         // a ProviderVoice identifier
  int words_per_minute = 0;  // 0: the voice's own
  int pitch_hz = 0;          // 0: the voice's own
};

class SpeechProvider {
 public:
  virtual ~SpeechProvider() = default;
  // In the order the voices are numbered; empty when there are none.
  virtual std::vector<ProviderVoice> voices() = 0;
  virtual int sample_rate() = 0;
  virtual int normal_words_per_minute() = 0;
  // Synthesizes the text, handing the samples to `chunk` as they come;
  // `chunk` answers false to stop. May be called from any thread; calls are
  // taken one at a time. False when the text could not be synthesized.
  using Chunk = std::function<bool(std::span<const int16_t>)>;
  virtual bool synthesize(const Utterance& utterance, const Chunk& chunk) = 0;
  // Why the provider offers no voices, in the system's text: the
  // synthesizer under it could not start (its data missing). Empty when
  // it started, or when it cannot tell.
  virtual std::string failure() { return {}; }
};

}  // namespace zorave::platform::speech
