// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the whole screen (TT in the screen review) of 25 full rows: the
// processing that prepares its speech, word by word (Arg 0) and, with an
// engine, row by row (Arg 1). The speech itself is a counter.
#include <benchmark/benchmark.h>

#include <string>

#include "console/screen_review.h"
#include "platform/virtual/key_script.h"
#include "platform/virtual/virtual_platform.h"

namespace {

using namespace zorave;

struct CountingSpeech : console::ReviewSpeech {
  void play_character(uint8_t) override {}
  void play_prompt(std::string_view) override {}
  void speak_text(std::string_view text) override { spoken += text.size(); }
  void spell(std::string_view text) override { spoken += text.size(); }
  void tick() override {}
  void error_beep() override {}
  bool speech_busy() override { return false; }
  bool engine_active() override { return engine; }
  size_t spoken = 0;
  bool engine = false;
};

void BM_ReadWholeScreen(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    platform::VirtualOptions options;
    platform::KeyScriptError error;
    platform::parse_key_script("tt{Esc}", options.keys, error);
    options.start = platform::DateTime{2024, 1, 1, 1, 0, 0, 0, 0};
    platform::VirtualPlatform virtual_platform(std::move(options));
    console::Console console(virtual_platform.platform());
    for (int row = 1; row <= 25; ++row) {
      console.go_to_position(1, row);
      console.write_text("palavra " + std::string(72, 'x'));
    }
    console.go_to_position(1, 1);
    CountingSpeech speech;
    speech.engine = state.range(0) != 0;
    console::ScreenReview review(console, speech);
    console.key_available();
    state.ResumeTiming();
    review.screen_review();
    benchmark::DoNotOptimize(speech.spoken);
  }
}
BENCHMARK(BM_ReadWholeScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
