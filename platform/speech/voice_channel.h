// SPDX-License-Identifier: GPL-3.0-or-later
// One engine object's speech: texts queued for synthesis on the provider's
// worker, their samples played on the platform's wave-out device or handed
// to a file, and what happens told back as posted messages. Everything but
// the worker runs on the core's thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "platform/clock.h"
#include "platform/events.h"
#include "platform/files.h"
#include "platform/speech/message_router.h"
#include "platform/speech/speech_provider.h"
#include "platform/wave_out.h"

namespace zorave::platform::speech {

// Where synthesis runs: on a thread of its own, or (on the virtual
// platform, whose time runs only when the program sleeps) on the caller's.
enum class Synthesis { kWorkerThread, kInline };

// What the platform gives the engine objects.
struct SpeechServices {
  SpeechProvider& provider;
  EventQueue& events;
  Clock& clock;
  WaveOut& wave_out;
  MessageRouter& router;
  // Where the file destinations write their WAV files.
  FileSystem& files;
  Synthesis synthesis = Synthesis::kWorkerThread;
};

// Told, on the core's thread, what the speech does.
class ChannelListener {
 public:
  virtual ~ChannelListener() = default;
  virtual void text_started() {}
  virtual void text_done() {}
  virtual void audio_started() {}
  virtual void audio_stopped() {}
};

// Samples written to a file in place of the device.
class SampleSink {
 public:
  virtual ~SampleSink() = default;
  virtual void write(std::span<const int16_t> samples) = 0;
};

class VoiceChannel {
 public:
  VoiceChannel(const SpeechServices& services, ChannelListener& listener);
  ~VoiceChannel();
  VoiceChannel(const VoiceChannel&) = delete;
  VoiceChannel& operator=(const VoiceChannel&) = delete;

  // nullptr: the device.
  void set_sink(SampleSink* sink) { sink_ = sink; }
  void speak(Utterance utterance);
  // Drops what is queued, stops the device at once.
  void purge();
  // Nothing queued, nothing synthesizing, nothing playing.
  bool idle() const { return texts_ == 0 && playing_.empty(); }
  bool audio_playing() const { return audio_on_; }
  int sample_rate() { return services_.provider.sample_rate(); }
  SpeechProvider& provider() { return services_.provider; }

 private:
  enum Event : uintptr_t { kTextStarted, kChunk, kTextDone };
  struct Job {
    uint32_t generation;
    Utterance utterance;
  };
  struct Chunk {
    uint32_t generation;
    std::vector<int16_t> samples;
  };
  struct Playing {
    uintptr_t tag;
    std::vector<int16_t> samples;
  };

  void run(const Job& job);
  void post(Event event, uint32_t generation);
  void worker_loop();
  void on_notify(uintptr_t event);
  void on_chunk(uint32_t generation);
  void on_wave_done(uintptr_t tag);
  void stop_audio();

  SpeechServices services_;
  ChannelListener& listener_;
  SampleSink* sink_ = nullptr;
  uintptr_t target_ = 0;

  // Shared with the worker.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::deque<Chunk> chunks_;
  uint32_t generation_ = 0;
  bool stopping_ = false;
  std::thread worker_;

  // The core's own.
  int texts_ = 0;  // spoken and not yet done
  std::deque<Playing> playing_;
  uintptr_t next_tag_;
  bool device_open_ = false;
  bool audio_on_ = false;
};

}  // namespace zorave::platform::speech
