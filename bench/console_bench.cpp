// SPDX-License-Identifier: GPL-3.0-or-later
// The console's speed: lines of 80 characters written through it (each line
// scrolls the screen), on the virtual platform and in an SDL window, and the
// time a key takes from entering SDL's queue to being available in the key
// queue. The SDL benchmarks need a display (run them under xvfb-run); they
// are skipped without one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "config/configuration.h"
#include "console/console.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/virtual/virtual_platform.h"

namespace {

using namespace zorave;
using SteadyClock = std::chrono::steady_clock;

constexpr int kLines = 10000;

// A system directory with its own settings file, removed at the end.
class Settings {
 public:
  explicit Settings(const std::string& text) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorave-bench-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    std::ofstream(path_ + "/" + config::kSettingsFileName) << text;
  }
  ~Settings() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string settings_for(int pixel_copy) {
  return pixel_copy != 0 ? "[VIDEO]\nLENTO=S\n" : "[VIDEO]\nLENTO=N\n";
}

void write_lines(console::Console& console, benchmark::State& state) {
  std::string line;
  for (int k = 0; k < 80; ++k) line += static_cast<char>('!' + (k * 7) % 94);
  for (auto _ : state) {
    for (int k = 0; k < kLines; ++k) console.write_line(line);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  state.counters["lines_per_second"] = benchmark::Counter(
      static_cast<double>(state.iterations() * kLines), benchmark::Counter::kIsRate);
}

void BM_VirtualConsoleLines(benchmark::State& state) {
  const Settings settings(settings_for(static_cast<int>(state.range(0))));
  platform::VirtualOptions options;
  options.system_directory = settings.path();
  platform::VirtualPlatform virtual_platform(std::move(options));
  console::Console console(virtual_platform.platform());
  console.key_available();
  write_lines(console, state);
}
BENCHMARK(BM_VirtualConsoleLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

std::unique_ptr<platform::SdlPlatform> open_sdl(benchmark::State& state, const Settings& settings) {
  ::setenv("ZORAVE_SYSDIR", settings.path().c_str(), 1);
  if (!platform::sdl_display_available()) {
    state.SkipWithError("no display: run under xvfb-run");
    return nullptr;
  }
  auto sdl = platform::SdlPlatform::open();
  if (!sdl) state.SkipWithError("SDL could not open its video");
  return sdl;
}

void BM_SdlConsoleLines(benchmark::State& state) {
  const Settings settings(settings_for(0));
  auto sdl = open_sdl(state, settings);
  if (!sdl) return;
  console::Console console(sdl->platform());
  console.key_available();
  write_lines(console, state);
}
BENCHMARK(BM_SdlConsoleLines)->Unit(benchmark::kMillisecond);

SDL_Event f1_key_down(uint32_t window) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.windowID = window;
  event.key.state = SDL_PRESSED;
  event.key.keysym.scancode = SDL_SCANCODE_F1;
  event.key.keysym.sym = SDLK_F1;
  return event;
}

int64_t now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch())
      .count();
}

// A key pushed from another thread while the program waits in `read key`.
void BM_SdlKeyLatencyWhileWaiting(benchmark::State& state) {
  const Settings settings(settings_for(0));
  auto sdl = open_sdl(state, settings);
  if (!sdl) return;
  console::Console console(sdl->platform());
  console.key_available();
  const SDL_Event key = f1_key_down(sdl->window().id());
  std::atomic<int> requests{0};
  std::atomic<int64_t> pushed_at{0};
  std::atomic<bool> done{false};
  std::thread typist([&] {
    int served = 0;
    while (!done.load()) {
      if (requests.load() == served) {
        std::this_thread::yield();
        continue;
      }
      // Time for the program to block in its wait.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      pushed_at.store(now_ns());
      SDL_Event copy = key;
      SDL_PushEvent(&copy);
      ++served;
    }
  });
  for (auto _ : state) {
    requests.fetch_add(1);
    const uint8_t first = console.read_key();
    const int64_t available = now_ns();
    const uint8_t code = console.read_key();
    state.SetIterationTime(static_cast<double>(available - pushed_at.load()) / 1e9);
    if (first != 0 || code != 59) state.SkipWithError("the key came out wrong");
  }
  done.store(true);
  typist.join();
}
BENCHMARK(BM_SdlKeyLatencyWhileWaiting)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A key pushed by the program itself, then looked for with `key available`.
void BM_SdlKeyLatencyPolled(benchmark::State& state) {
  const Settings settings(settings_for(0));
  auto sdl = open_sdl(state, settings);
  if (!sdl) return;
  console::Console console(sdl->platform());
  console.key_available();
  const SDL_Event key = f1_key_down(sdl->window().id());
  for (auto _ : state) {
    SDL_Event copy = key;
    SDL_PushEvent(&copy);
    while (!console.key_available()) {
    }
    state.PauseTiming();
    console.read_key();
    console.read_key();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SdlKeyLatencyPolled)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
