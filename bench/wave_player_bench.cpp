// SPDX-License-Identifier: GPL-3.0-or-later
// The wave player on real time and real devices:
// - how fast `stop wave` silences the SDL device (dummy driver): the time
//   from the call to the first device callback that hands out silence,
//   median and maximum over 100 stops, and the longest the call took;
// - that playing allocates nothing after start-up: every heap allocation
//   (malloc, which operator new uses too) of the main thread is counted
//   while the player plays images, samples (cut and quick) and a file
//   through a device and an event queue that themselves never allocate.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "audio/wave_player.h"
#include "console/console.h"
#include "platform/posix/posix_event_queue.h"
#include "platform/posix/system_clock.h"
#include "platform/sdl/sdl_wave_out.h"
#include "platform/virtual/virtual_platform.h"

// Counting every allocation of the thread that asks for counting. glibc's
// own entry points do the work, so this stays the one allocator.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);
extern "C" void __libc_free(void* block);

namespace {
thread_local bool counting = false;
std::atomic<long> allocations{0};
void note_allocation() {
  if (counting) allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

extern "C" void* malloc(size_t size) noexcept {
  note_allocation();
  return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size) noexcept {
  note_allocation();
  return __libc_calloc(count, size);
}
extern "C" void* realloc(void* block, size_t size) noexcept {
  note_allocation();
  return __libc_realloc(block, size);
}
extern "C" void free(void* block) noexcept {
  __libc_free(block);
}

namespace {

using namespace zorave;
using Clock = std::chrono::steady_clock;
namespace result = platform::wave_result;

// An event queue of fixed size.
class RingEvents : public platform::EventQueue {
 public:
  bool peek(platform::Message& out) override {
    if (count_ == 0) return false;
    out = ring_[head_];
    head_ = (head_ + 1) % ring_.size();
    --count_;
    return true;
  }
  void wait() override {
    if (count_ == 0) std::abort();  // nothing in these runs waits for input
  }
  void post(const platform::Message& message) override {
    if (count_ == ring_.size()) std::abort();
    ring_[(head_ + count_) % ring_.size()] = message;
    ++count_;
  }

 private:
  std::array<platform::Message, 64> ring_{};
  size_t head_ = 0;
  size_t count_ = 0;
};

// A device that plays one buffer each time the clock moves on.
class LoopbackWaveOut : public platform::WaveOut {
 public:
  explicit LoopbackWaveOut(platform::EventQueue& events) : events_(events) {}
  int open(const platform::WaveFormat& format) override {
    return platform::is_playable(format) ? result::kOk : result::kBadFormat;
  }
  int write(const uint8_t* data, size_t length, uintptr_t tag) override {
    if (count_ == tags_.size()) return result::kNoMemory;
    benchmark::DoNotOptimize(data[length - 1]);
    tags_[(head_ + count_++) % tags_.size()] = tag;
    return result::kOk;
  }
  void reset() override {
    while (count_ > 0) tick();
  }
  void close() override { reset(); }
  void tick() {
    if (count_ == 0) return;
    platform::Message done;
    done.type = platform::MessageType::WaveDone;
    done.param1 = tags_[head_];
    head_ = (head_ + 1) % tags_.size();
    --count_;
    events_.post(done);
  }

 private:
  platform::EventQueue& events_;
  std::array<uintptr_t, 16> tags_{};
  size_t head_ = 0;
  size_t count_ = 0;
};

class TickingClock : public platform::Clock {
 public:
  explicit TickingClock(LoopbackWaveOut& device) : device_(device) {}
  void sleep(uint32_t milliseconds) override {
    now_ += milliseconds;
    device_.tick();
  }
  uint64_t elapsed_ms() const override { return now_; }
  platform::DateTime local_time() const override { return {}; }

 private:
  LoopbackWaveOut& device_;
  uint64_t now_ = 0;
};

// A platform whose events, clock and wave-out are the given ones; the rest
// comes from a virtual platform.
struct Rig {
  Rig(platform::EventQueue& events, platform::Clock& clock, platform::WaveOut& wave_out)
      : base(make_options()),
        platform(platform::with_service<platform::WaveOut>(
            platform::with_service<platform::Clock>(
                platform::with_service<platform::EventQueue>(base.platform(), events), clock),
            wave_out)),
        console(platform) {}
  static platform::VirtualOptions make_options() {
    platform::VirtualOptions options;
    options.start = platform::DateTime{2024, 1, 1, 1, 0, 0, 0, 0};
    return options;
  }
  platform::VirtualPlatform base;
  platform::Platform platform;
  console::Console console;
};

std::vector<uint8_t> image_of(uint32_t bytes, uint32_t rate, uint16_t channels, uint16_t bits) {
  std::vector<uint8_t> image(audio::kWaveHeaderSize + bytes);
  audio::build_wave_header(image.data(), bytes, rate, channels, bits);
  for (uint32_t k = 0; k < bytes; ++k) {
    image[audio::kWaveHeaderSize + k] = static_cast<uint8_t>(128 + 60 * ((k / 40) % 2));
  }
  return image;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void wait_for(const std::function<bool()>& done) {
  const auto give_up = Clock::now() + std::chrono::seconds(10);
  while (!done() && Clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  if (!done()) std::abort();
}

void BM_StopWaveOnSdlDummy(benchmark::State& state) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::PosixEventQueue events;
  platform::SystemClock clock;
  platform::SdlWaveOut device(events);
  Rig rig(events, clock, device);
  audio::WavePlayer player(rig.console, device, rig.platform.files);
  std::vector<uint8_t> image = image_of(10 * 11025, 11025, 1, 8);
  std::vector<double> silence_ms;
  std::vector<double> call_ms;
  int stop = 0;
  for (auto _ : state) {
    player.play_wave_image(image);
    const uint64_t sounding = device.sounding_callbacks();
    wait_for([&] { return device.sounding_callbacks() > sounding; });
    // Stops fall at every point of the device's period.
    std::this_thread::sleep_for(std::chrono::microseconds((stop++ * 3700) % 12000));
    const auto start = Clock::now();
    player.stop_wave();
    const auto returned = Clock::now();
    const uint64_t silent = device.silent_callbacks();
    while (device.silent_callbacks() == silent) std::this_thread::yield();
    const std::chrono::duration<double, std::milli> took = Clock::now() - start;
    silence_ms.push_back(took.count());
    call_ms.push_back(std::chrono::duration<double, std::milli>(returned - start).count());
    state.SetIterationTime(took.count() / 1000);
  }
  state.counters["median_ms"] = median(silence_ms);
  state.counters["max_ms"] = *std::max_element(silence_ms.begin(), silence_ms.end());
  state.counters["call_max_ms"] = *std::max_element(call_ms.begin(), call_ms.end());
}
BENCHMARK(BM_StopWaveOnSdlDummy)->Iterations(100)->UseManualTime()->Unit(benchmark::kMillisecond);

// One round of everything the player does with sound.
void play_round(console::Console& console, audio::WavePlayer& player, std::vector<uint8_t>& eight,
                std::vector<uint8_t>& wide) {
  player.play_wave_image(eight);
  player.play_wave_image(eight);
  while (player.wave_playing()) console.pumped_delay(1);
  audio::Playback quick_and_cut = player.settings();
  quick_and_cut.quick_playback = true;
  quick_and_cut.period_cutting = true;
  player.play_samples(wide.data() + audio::kWaveHeaderSize, wide.size() - audio::kWaveHeaderSize,
                      16000, 1, 16, quick_and_cut);
  player.stop_wave();
}

void BM_PlayingAllocatesNothing(benchmark::State& state) {
  RingEvents events;
  LoopbackWaveOut device(events);
  TickingClock clock(device);
  Rig rig(events, clock, device);
  audio::WavePlayer player(rig.console, device, rig.platform.files);
  std::vector<uint8_t> eight = image_of(5 * 65534 + 100, 11025, 1, 8);
  std::vector<uint8_t> wide = image_of(3 * 65534, 16000, 1, 16);
  char name[] = "/tmp/wave-player-bench-XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd < 0 || ::write(fd, eight.data(), eight.size()) != static_cast<ssize_t>(eight.size())) {
    state.SkipWithError("cannot write the sound file");
    return;
  }
  ::close(fd);
  const std::string file = name;
  // Start-up: the window, the first hook.
  play_round(rig.console, player, eight, wide);
  if (player.play_wave_file(file) != 0) std::abort();
  long in_file = 0;
  long total = 0;
  for (auto _ : state) {
    allocations = 0;
    counting = true;
    play_round(rig.console, player, eight, wide);
    counting = false;
    total += allocations.load();
    allocations = 0;
    counting = true;
    const int outcome = player.play_wave_file(file);
    counting = false;
    if (outcome != 0) std::abort();
    in_file += allocations.load();
  }
  ::unlink(name);
  const auto rounds = static_cast<double>(state.iterations());
  // Opening a file takes the file system's record of the open file; nothing
  // else allocates.
  state.counters["allocations_per_round"] = static_cast<double>(total) / rounds;
  state.counters["allocations_per_file"] = static_cast<double>(in_file) / rounds;
}
BENCHMARK(BM_PlayingAllocatesNothing)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
