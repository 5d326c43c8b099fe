// SPDX-License-Identifier: GPL-3.0-or-later
// The speech provider over libespeak-ng. Brazilian Portuguese comes first,
// then the other Portuguese voices, then the rest in espeak-ng's order.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/speech/speech_provider.h"

namespace zorave::platform::speech {

class EspeakProvider : public SpeechProvider {
 public:
  // `data_path` empty: espeak-ng's own default. The first provider that
  // starts espeak-ng decides its data for the whole process.
  explicit EspeakProvider(std::string data_path = {});
  EspeakProvider(const EspeakProvider&) = delete;
  EspeakProvider& operator=(const EspeakProvider&) = delete;

  std::vector<ProviderVoice> voices() override;
  int sample_rate() override;
  int normal_words_per_minute() override { return 175; }
  bool synthesize(const Utterance& utterance, const Chunk& chunk) override;
  // The data directory espeak-ng tried and its words, such as "espeak-ng
  // cannot start with its data in /x: Error processing file '/x/phontab':
  // No such file or directory".
  std::string failure() override;

  // The order voices are listed in, from their languages.
  static std::vector<ProviderVoice> ordered(
      std::vector<std::pair<ProviderVoice, std::string>> voices);

 private:
  bool ensure_started();

  std::string data_path_;
  std::mutex& mutex_;  // the process's one lock of espeak-ng
  int sample_rate_ = 22050;
};

}  // namespace zorave::platform::speech
