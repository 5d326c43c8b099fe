// SPDX-License-Identifier: GPL-3.0-or-later
// The SAPI 4 back-end: the engine operations over a SAPI 4 engine of the
// platform, its audio going to the sound device or into a file, and what
// the engine does learnt from two notification objects it calls back.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/player_host.h"
#include "platform/platform.h"
#include "platform/speech/engine4.h"
#include "sapi/speech_objects.h"
#include "talk/speech_engine.h"

namespace zorave::sapi {

class ZrSapi4 final : public talk::SpeechEngine {
 public:
  static constexpr uint32_t kClassContext = 7;
  static constexpr size_t kCopyBufferSize = 64000;
  static constexpr uint32_t kPendingDelayMs = 20;
  static constexpr uint32_t kSilenceBeforeResetMs = 50;
  static constexpr uint32_t kSilenceAfterResetMs = 150;

  // What the two notification objects keep up to date.
  struct Counters {
    int buffers_pending = 0;
    bool audio_playing = false;
  };

  // `host` gives the key queue and the pumped delays; `key_stops_sound`
  // tells whether a waiting key drops a text not yet begun.
  ZrSapi4(SpeechObjects components, platform::Platform& platform, audio::PlayerHost& host,
          std::function<bool()> key_stops_sound)
      : components_(std::move(components)),
        platform_(platform),
        host_(host),
        key_stops_sound_(std::move(key_stops_sound)) {}
  ~ZrSapi4() override { close(); }
  ZrSapi4(const ZrSapi4&) = delete;
  ZrSapi4& operator=(const ZrSapi4&) = delete;

  bool open(int voice, int speed, int pitch, const std::string& output_wave_file) override;
  void close() override;
  void speak(const std::string& text) override;
  bool busy(bool text_only) override;
  void silence() override;
  std::vector<std::string> voices() override;
  std::string output_failure() override { return output_failure_; }

  const Counters& counters() const { return *counters_; }

 private:
  template <class T>
  T* create(const platform::speech::Guid& class_id, const platform::speech::Guid& interface_id);
  bool open_destination();
  bool select_mode(int voice);
  void set_attributes(int speed, int pitch);
  // Releases what a failed open made; always false.
  bool fail(const std::string& directory);

  SpeechObjects components_;
  platform::Platform& platform_;
  audio::PlayerHost& host_;
  std::function<bool()> key_stops_sound_;

  std::string file_name_;
  bool file_mode_ = false;
  std::string output_failure_;
  platform::speech::AudioFile* file_destination_ = nullptr;
  platform::speech::AudioMultiMediaDevice* device_destination_ = nullptr;
  platform::speech::TtsEnum* enumerator_ = nullptr;
  std::unique_ptr<platform::speech::TtsModeInfo> mode_;
  platform::speech::TtsCentral* engine_ = nullptr;
  uint32_t key_ = 0;
  platform::speech::TtsNotifySink* notify_sink_ = nullptr;
  platform::speech::TtsBufNotifySink* buffer_sink_ = nullptr;
  std::shared_ptr<Counters> counters_ = std::make_shared<Counters>();
  std::vector<char> copy_buffer_ = std::vector<char>(kCopyBufferSize);
};

}  // namespace zorave::sapi
