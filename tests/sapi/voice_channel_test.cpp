// SPDX-License-Identifier: GPL-3.0-or-later
// The speech objects' channel with its synthesis on a worker thread, as on
// the desktop, and the order of espeak-ng's voices.
#include "platform/speech/voice_channel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/posix/posix_event_queue.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/system_clock.h"
#include "platform/speech/espeak_provider.h"
#include "tests/sapi/recording_provider.h"

namespace zorave {
namespace {

namespace speech = platform::speech;

// Hands every buffer back as soon as it is queued.
class ReturningWaveOut : public platform::WaveOut {
 public:
  // Keeps a reference, so the queue must outlive the device.
  explicit ReturningWaveOut(platform::EventQueue& events) : events_(events) {}
  int open(const platform::WaveFormat&) override { return platform::wave_result::kOk; }
  // Plays nothing. The buffer's tag goes back as param1 of a WaveDone message, posted rather than
  // called, so the channel hears of it when the queue is pumped and not in the middle of its own
  // write.
  int write(const uint8_t*, size_t length, uintptr_t tag) override {
    bytes += length;
    platform::Message done;
    done.type = platform::MessageType::WaveDone;
    done.param1 = tag;
    events_.post(done);
    return platform::wave_result::kOk;
  }
  void reset() override {}
  void close() override {}
  size_t bytes = 0;

 private:
  platform::EventQueue& events_;
};

class Router : public speech::MessageRouter {
 public:
  // Holds a single target, which is enough for the one channel of the test; a second call would
  // replace the first.
  uintptr_t add_target(OnNotify n, OnWaveDone w) override {
    notify = std::move(n);
    wave_done = std::move(w);
    return 1;
  }
  // With notify empty, pump takes later EngineNotify messages off the queue and drops them.
  void remove_target(uintptr_t) override { notify = nullptr; }
  // Runs the callbacks on the calling thread until the queue is empty, including messages posted
  // by those callbacks. An engine's message carries its value in param2, a finished buffer in
  // param1.
  void pump(platform::EventQueue& events) {
    platform::Message m;
    while (events.peek(m)) {
      if (m.type == platform::MessageType::EngineNotify && notify) notify(m.param2);
      if (m.type == platform::MessageType::WaveDone && wave_done) wave_done(m.param1);
    }
  }
  OnNotify notify;
  OnWaveDone wave_done;
};

struct Counts : speech::ChannelListener {
  void text_started() override { ++started; }
  void text_done() override { ++done; }
  int started = 0;
  int done = 0;
};

TEST(VoiceChannel, AWorkerThreadSpeaksEveryTextAndStopsAtPurgeAndEnd) {
  platform::PosixEventQueue events;
  platform::SystemClock clock;
  ReturningWaveOut device(events);
  Router router;
  platform::PosixFileSystem files;
  testing::RecordingProvider provider;
  Counts counts;
  {
    // Built in an inner scope after everything it is handed, so it ends while the queue, device
    // and router still exist.
    speech::VoiceChannel channel(
        {provider, events, clock, device, router, files, speech::Synthesis::kWorkerThread}, counts);
    for (const char* text : {"um", "dois", "tres"}) channel.speak({text, "alfa", 0, 0});
    // Already busy, though no message has been pumped yet.
    EXPECT_FALSE(channel.idle());
    // The channel moves on only as its messages are delivered, so each round pumps. The limit of
    // 5000 rounds of at least 1 ms makes a stuck worker fail the check below instead of hanging
    // the run.
    for (int k = 0; k < 5000 && !channel.idle(); ++k) {
      router.pump(events);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(channel.idle());
    EXPECT_EQ(counts.started, 3);
    EXPECT_EQ(counts.done, 3);
    // The texts have 2 + 4 + 4 = 10 characters, each 100 samples of 2 bytes: 2000 bytes in all.
    EXPECT_EQ(device.bytes, 10 * testing::RecordingProvider::kSamplesPerCharacter * 2);
    // A purge drops what is queued; the channel's end waits for its worker.
    channel.speak({std::string(100000, 'a'), "alfa", 0, 0});
    channel.purge();
    // Idle at once, without a pump, even though the text was far too long to have been spoken.
    EXPECT_TRUE(channel.idle());
  }
  router.pump(events);  // what the worker told after the purge is dropped
  // The purged text is never counted as done.
  EXPECT_EQ(counts.done, 3);
}

TEST(EspeakVoices, BrazilianPortugueseFirstThenPortugueseThenTheRest) {
  const auto voice = [](const char* name) { return speech::ProviderVoice{name, name}; };
  // Each voice comes with its language code, which decides the order. "pt" is listed before
  // "pt-br" on purpose here, so the two must really change places; the remaining voices follow in
  // the order given.
  const auto list = speech::EspeakProvider::ordered({{voice("Afrikaans"), "af"},
                                                     {voice("Portugal"), "pt"},
                                                     {voice("Catalan"), "ca"},
                                                     {voice("Brasil"), "pt-br"}});
  std::vector<std::string> names;
  for (const auto& v : list) names.push_back(v.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Brasil", "Portugal", "Afrikaans", "Catalan"}));
}

}  // namespace
}  // namespace zorave
