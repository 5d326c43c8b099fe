// SPDX-License-Identifier: GPL-3.0-or-later
// A speech provider for tests: three voices, every text recorded as it was
// asked for, and a fixed sound of 10 ms per character.
#pragma once

#include <string>
#include <vector>

#include "platform/speech/speech_provider.h"
#include "platform/virtual/virtual_wave_out.h"

namespace zorave::testing {

class RecordingProvider : public platform::speech::SpeechProvider {
 public:
  static constexpr int kRate = 10000;
  static constexpr size_t kSamplesPerCharacter = 100;
  static constexpr int16_t kLevel = 1000;

  std::vector<platform::speech::ProviderVoice> voices() override { return voices_; }
  int sample_rate() override { return kRate; }
  int normal_words_per_minute() override { return 175; }
  bool synthesize(const platform::speech::Utterance& utterance, const Chunk& chunk) override {
    spoken.push_back(utterance);
    const std::vector<int16_t> piece(kSamplesPerCharacter, kLevel);
    for (size_t k = 0; k < utterance.text.size(); ++k) {
      if (!chunk(piece)) return true;
    }
    return true;
  }

  std::vector<platform::speech::ProviderVoice> voices_{
      {"Alfa", "alfa"}, {"Beta", "beta"}, {"Gama", "gama"}};
  std::vector<platform::speech::Utterance> spoken;
};

// The bytes the virtual device has made heard so far.
inline size_t heard_bytes(const platform::VirtualWaveOut& device) {
  size_t heard = 0;
  for (const auto& buffer : device.played()) heard += buffer.heard;
  return heard;
}

}  // namespace zorave::testing
