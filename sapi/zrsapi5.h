// SPDX-License-Identifier: GPL-3.0-or-later
// The SAPI 5 back-ends: the engine operations over a SAPI 5 voice and, for
// speaking into a file, its file stream. Engine types 5 and 54 are this one
// class over the two speech libraries' class identifiers.
#pragma once

#include <string>
#include <vector>

#include "audio/player_host.h"
#include "platform/platform.h"
#include "platform/speech/voice5.h"
#include "sapi/speech_objects.h"
#include "talk/speech_engine.h"

namespace zorave::sapi {

// The classes one speech library offers.
struct Sapi5Classes {
  platform::speech::Guid voice;
  platform::speech::Guid file_stream;
};
inline constexpr Sapi5Classes kSpeechLib{platform::speech::sapi5::kVoiceClass,
                                         platform::speech::sapi5::kFileStreamClass};
inline constexpr Sapi5Classes kSpeechLib54{platform::speech::sapi5::kVoiceClass54,
                                           platform::speech::sapi5::kFileStreamClass54};

class ZrSapi5 final : public talk::SpeechEngine {
 public:
  static constexpr uint32_t kClassContext = 7;
  // Every event a voice sends while it speaks.
  static constexpr int32_t kEventInterests =
      platform::speech::sapi5::kStartInputStream | platform::speech::sapi5::kEndInputStream |
      platform::speech::sapi5::kVoiceChange | platform::speech::sapi5::kBookmark |
      platform::speech::sapi5::kWordBoundary | platform::speech::sapi5::kPhoneme |
      platform::speech::sapi5::kSentenceBoundary | platform::speech::sapi5::kViseme |
      platform::speech::sapi5::kAudioLevel | platform::speech::sapi5::kPrivateEvent;
  static_assert(kEventInterests == 33790);
  // Queued, and never read as markup.
  static constexpr int32_t kSpeakFlags =
      platform::speech::sapi5::kAsync | platform::speech::sapi5::kIsNotXml;
  static_assert(kSpeakFlags == 17);
  static constexpr int32_t kSilenceFlags = 2;
  static constexpr uint32_t kBusyWaitMs = 20;
  static constexpr uint32_t kSilenceDelayMs = 50;
  static constexpr uint32_t kCloseDelayMs = 300;

  // `host` gives the pumped delays.
  ZrSapi5(Sapi5Classes classes, SpeechObjects components, platform::Platform& platform,
          audio::PlayerHost& host)
      : classes_(classes), components_(std::move(components)), platform_(platform), host_(host) {}
  ~ZrSapi5() override { release(); }
  ZrSapi5(const ZrSapi5&) = delete;
  ZrSapi5& operator=(const ZrSapi5&) = delete;

  bool open(int voice, int speed, int pitch, const std::string& output_wave_file) override;
  void close() override;
  void speak(const std::string& text) override;
  bool busy(bool text_only) override;
  void silence() override;
  std::vector<std::string> voices() override;
  std::string output_failure() override { return output_failure_; }

 private:
  bool open_voice(int voice, int speed, int pitch, const std::string& output_wave_file);
  bool create_voice();
  void release();

  Sapi5Classes classes_;
  SpeechObjects components_;
  platform::Platform& platform_;
  audio::PlayerHost& host_;
  platform::speech::SpeechVoice* voice_ = nullptr;
  platform::speech::SpeechFileStream* stream_ = nullptr;
  platform::speech::SpeakCompleteHandle* complete_ = nullptr;
  std::string output_failure_;
};

}  // namespace zorave::sapi
