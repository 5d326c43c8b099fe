// SPDX-License-Identifier: GPL-3.0-or-later
// The platform's speech engines on real time and the SDL dummy device:
// - from `speak` to the first engine sample queued on the device, for a
//   ten-word text (median and maximum of 20);
// - from a key to silence of engine speech: what the talking services do
//   on a key (the busy question, then the purging speak) until the first
//   device callback that hands out silence (median and maximum of 20), and
//   the same without the busy question's 20 ms wait;
// - espeak-ng's real-time factor through our provider next to the
//   espeak-ng command line's on the same text in the same run.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/posix_event_queue.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/system_clock.h"
#include "platform/sdl/sdl_wave_out.h"
#include "platform/speech/component_system.h"
#include "platform/speech/espeak_provider.h"
#include "platform/speech/voice5.h"

// POSIX leaves this declaration to the program; the spawned command gets the same environment
// through it.
extern char** environ;

namespace {

using namespace zorave;
namespace speech = platform::speech;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Sorts its own copy, so the caller's order is kept. The list must not be empty. With an even
// count the upper of the two middle values is taken: for 20 values, index 10, the eleventh
// smallest.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The device, with the time of the first buffer queued since `arm`.
class TimedWaveOut : public platform::WaveOut {
 public:
  explicit TimedWaveOut(platform::SdlWaveOut& device) : device_(device) {}
  int open(const platform::WaveFormat& format) override { return device_.open(format); }
  int write(const uint8_t* data, size_t length, uintptr_t tag) override {
    // Only the first write after arm is stamped, and before it is passed on, so the time the
    // device spends in write is not counted.
    if (!written_) {
      written_ = true;
      first_write_ = Clock::now();
    }
    return device_.write(data, length, tag);
  }
  void reset() override { device_.reset(); }
  void close() override { device_.close(); }
  // The old time stays in first_write_ until the next write, so first_write is meaningful only
  // once written is true again.
  void arm() { written_ = false; }
  bool written() const { return written_; }
  Clock::time_point first_write() const { return first_write_; }

 private:
  platform::SdlWaveOut& device_;
  bool written_ = false;
  Clock::time_point first_write_;
};

// The message pump of these runs: notifications to their objects.
class Pump : public speech::MessageRouter {
 public:
  explicit Pump(platform::EventQueue& events) : events_(events) {}
  uintptr_t add_target(OnNotify on_notify, OnWaveDone on_wave_done) override {
    // Ids start at 1 and are not reused, so a late notification for a removed target cannot reach
    // a newer one.
    targets_.push_back({++next_, std::move(on_notify), std::move(on_wave_done)});
    return next_;
  }
  void remove_target(uintptr_t id) override {
    std::erase_if(targets_, [id](const Target& t) { return t.id == id; });
  }
  void run() {
    platform::Message message;
    while (events_.peek(message)) {
      // The loop runs over a copy because a handler may add or remove targets, which would
      // invalidate iterators into targets_. A target removed by an earlier handler still gets the
      // current message.
      for (const Target& t : std::vector<Target>(targets_)) {
        if (message.type == platform::MessageType::EngineNotify && message.param1 == t.id) {
          t.on_notify(message.param2);
        } else if (message.type == platform::MessageType::WaveDone) {
          // Buffer-done messages are not matched against an id: each target in the copy is given
          // the tag.
          t.on_wave_done(message.param1);
        }
      }
    }
  }

 private:
  struct Target {
    uintptr_t id;
    OnNotify on_notify;
    OnWaveDone on_wave_done;
  };
  platform::EventQueue& events_;
  std::vector<Target> targets_;
  uintptr_t next_ = 0;
};

// Polls the condition about every 100 microseconds, running the pump in between so that
// notifications keep being delivered. After ten seconds without success the whole run is aborted,
// as a time taken from it would mean nothing.
void wait_for(Pump& pump, const std::function<bool()>& done) {
  const auto give_up = Clock::now() + std::chrono::seconds(10);
  while (!done() && Clock::now() < give_up) {
    pump.run();
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  if (!done()) std::abort();
}

// The two escapes are the UTF-8 bytes of one accented letter; the space after them ends the second
// escape.
const char kTenWords[] = "Hoje o dia est\xc3\xa1 bonito e vamos sair para passear.";

std::string long_text() {
  std::string text;
  for (int k = 0; k < 12; ++k) {
    text +=
        "O preparador de cartas escreve uma carta para cada pessoa da lista, "
        "e diz quantas cartas fez quando termina. ";
  }
  return text;
}

// Seconds of sound per second of work of `espeak-ng -w` on the text.
double command_line_factor(const std::string& text, double& seconds_of_sound) {
  // The process id in the name keeps benchmarks running side by side from overwriting each other's
  // file.
  const std::string out = "/tmp/zorave_engine_bench_" + std::to_string(::getpid()) + ".wav";
  std::vector<std::string> words = {"espeak-ng", "-v", "pt-br", "-w", out, text};
  std::vector<char*> argv;
  // The pointers refer to the strings inside words, which must stay unchanged until the spawn has
  // been made.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, "espeak-ng", nullptr, nullptr, argv.data(), environ) != 0) return 0;
  int status = 0;
  ::waitpid(pid, &status, 0);
  // The time covers the whole command, including starting the process and writing the file.
  const double took = ms_since(start) / 1000;
  std::FILE* file = std::fopen(out.c_str(), "rb");
  if (file == nullptr) return 0;
  std::fseek(file, 0, SEEK_END);
  const long bytes = std::ftell(file);
  std::fclose(file);
  std::remove(out.c_str());
  // Takes off the 44-byte header and assumes 16-bit mono at 22050 Hz, or 44100 bytes a second: a
  // file of 441044 bytes is 10 seconds of sound.
  seconds_of_sound = static_cast<double>(bytes - 44) / (22050.0 * 2);
  return seconds_of_sound / took;
}

double provider_factor(speech::SpeechProvider& provider, const std::string& text,
                       double& seconds_of_sound) {
  size_t samples = 0;
  const auto start = Clock::now();
  // The callback only counts samples, so neither a device nor a file adds to the time. At a rate
  // of 22050, 220500 samples are 10 seconds; made in 0.1 seconds, they give a factor of 100.
  provider.synthesize({text, "pt-br", 0, 0}, [&](std::span<const int16_t> s) {
    samples += s.size();
    return true;
  });
  const double took = ms_since(start) / 1000;
  seconds_of_sound = static_cast<double>(samples) / provider.sample_rate();
  return seconds_of_sound / took;
}

}  // namespace

int main() {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The order of these objects matters: the later ones hold references to the earlier ones, and
  // destruction runs in reverse, so the voice and the components go before the device, pump and
  // queue they were given.
  platform::PosixEventQueue events;
  platform::SystemClock clock;
  platform::SdlWaveOut sdl(events);
  TimedWaveOut device(sdl);
  Pump pump(events);
  speech::EspeakProvider provider;
  platform::PosixFileSystem files;
  speech::ComponentSystem components(
      {provider, events, clock, device, pump, files, speech::Synthesis::kWorkerThread});
  void* made = nullptr;
  if (components.create_instance(speech::sapi5::kVoiceClass, 7, speech::sapi5::kVoiceInterface,
                                 &made) != speech::result::kOk) {
    std::fprintf(stderr, "engine_bench: no voice\n");
    return 1;
  }
  speech::Ref<speech::SpeechVoice> voice(static_cast<speech::SpeechVoice*>(made));
  speech::SpeakCompleteHandle* complete = voice->speak_complete_event();

  std::vector<double> first_sample;
  for (int k = 0; k < 20; ++k) {
    // Arming comes before the clock starts and before speak, so that a write left from the
    // previous round does not pass for this one's first sample.
    device.arm();
    const auto start = Clock::now();
    voice->speak(kTenWords, 17);
    wait_for(pump, [&] { return device.written(); });
    first_sample.push_back(
        std::chrono::duration<double, std::milli>(device.first_write() - start).count());
    // Purges the rest of the sentence, then handles the messages already waiting, so the next
    // round does not begin with them.
    voice->speak(" ", 2);
    pump.run();
  }
  std::printf("speak to first sample queued (10 words): median %.1f ms, max %.1f ms\n",
              median(first_sample), *std::max_element(first_sample.begin(), first_sample.end()));

  const std::string text = long_text();
  for (const bool ask_busy : {true, false}) {
    std::vector<double> to_silence;
    for (int k = 0; k < 20; ++k) {
      voice->speak(text, 17);
      const uint64_t sounding = sdl.sounding_callbacks();
      // Waits for at least three more sounding callbacks, so the key comes while speech is really
      // being handed out.
      wait_for(pump, [&] { return sdl.sounding_callbacks() > sounding + 2; });
      // Shifts the key to a different moment in each round, so the results do not all share one
      // phase of the device's callbacks: the delays run 0, 3.7, 7.4, 11.1, then 2.8 ms, and stay
      // below 12 ms.
      std::this_thread::sleep_for(std::chrono::microseconds((k * 3700) % 12000));
      const auto start = Clock::now();
      // The busy question falls inside the timed span, so its wait of up to 20 ms counts towards
      // the result.
      if (ask_busy) {
        pump.run();
        complete->wait(20);
      }
      voice->speak(" ", 2);
      // The count is read after speak returns, so only a silent callback that comes later ends the
      // wait. The loop spins without sleeping, which keeps the 100 microsecond polling step out of
      // the measurement.
      const uint64_t silent = sdl.silent_callbacks();
      while (sdl.silent_callbacks() == silent) std::this_thread::yield();
      to_silence.push_back(ms_since(start));
      pump.run();
    }
    std::printf("key to silence%s: median %.1f ms, max %.1f ms\n",
                ask_busy ? " (busy question, then purge)" : " (purge alone)", median(to_silence),
                *std::max_element(to_silence.begin(), to_silence.end()));
  }

  // These stay 0 when a measurement cannot be made; a factor of 0 from the command line is then
  // printed with a ratio of 0 instead of being divided by.
  double ours_sound = 0;
  double theirs_sound = 0;
  const double ours = provider_factor(provider, text, ours_sound);
  const double theirs = command_line_factor(text, theirs_sound);
  std::printf(
      "real-time factor: provider %.1f (%.1f s of sound), espeak-ng command line %.1f "
      "(%.1f s), ratio %.2f\n",
      ours, ours_sound, theirs, theirs_sound, theirs > 0 ? ours / theirs : 0.0);
  return 0;
}
