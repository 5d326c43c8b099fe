// SPDX-License-Identifier: GPL-3.0-or-later
// The second voice's text stages (expansion, phrase analysis, letter to
// sound, timing) in words per second, over the word list and over running
// text, and the loading of its five data files.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mbrolavoice/utts_teruna.h"
#include "platform/encoding.h"
#include "platform/posix/posix_files.h"

namespace {

using namespace zorave;

// The kit's data files, with a diphone list of every pair of the 40 names.
mbrolavoice::VoiceFileSet data_files() {
  static const mbrolavoice::VoiceFileSet set = [] {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zorave-voice-bench";
    std::filesystem::create_directories(dir);
    const std::string names[] = {"_",  "a", "@",  "b",  "d", "e", "ee", "en", "f",  "g",
                                 "h",  "i", "in", "j",  "k", "l", "lh", "m",  "m2", "n",
                                 "nh", "o", "on", "oo", "p", "r", "r2", "rr", "s",  "s2",
                                 "t",  "u", "un", "v",  "w", "x", "y",  "z",  "tS", "dZ"};
    std::ofstream dfn(dir / "portug.dfn");
    for (const std::string& a : names)
      for (const std::string& b : names) dfn << a << "-" << b << "\n";
    mbrolavoice::VoiceFileSet files;
    const std::string source = std::string(ZORAVE_BENCH_DIR) + "/../voicekit/terunatts/portug";
    files.rules = source + ".nrl";
    files.exceptions = source + ".exc";
    files.abbreviations = source + ".abr";
    files.prosody = source + ".pro";
    files.diphones = (dir / "portug.dfn").string();
    return files;
  }();
  return set;
}

std::string word_list_text(size_t& words) {
  std::ifstream in("/usr/share/dict/brazilian");
  std::string line, text;
  words = 0;
  for (size_t k = 0; std::getline(in, line) && words < 20000; ++k) {
    if (k % 13 != 0) continue;
    text += platform::utf8_to_cp1252(line) + " ";
    ++words;
  }
  return text;
}

std::string running_text(size_t& words) {
  std::ifstream in(std::string(ZORAVE_BENCH_DIR) + "/../voicekit/samples/paragrafo.txt");
  std::stringstream all;
  all << in.rdbuf();
  const std::string paragraph = platform::utf8_to_cp1252(all.str());
  std::string text;
  for (int k = 0; k < 20; ++k) text += paragraph + " ";
  // Words are counted by whitespace over all twenty copies, so the count matches the text that
  // each iteration processes.
  std::istringstream count(text);
  std::string word;
  words = 0;
  while (count >> word) ++words;
  return text;
}

// Loading happens once, before the timed loop, so only the text stages are measured. An empty
// result from `load` means success.
void run_stages(benchmark::State& state, const std::string& text, size_t words) {
  platform::PosixFileSystem files;
  mbrolavoice::VoicePipeline pipeline;
  if (!pipeline.load(files, data_files(), [](const std::string&) {}).empty()) {
    state.SkipWithError("the voice's data files do not load");
    return;
  }
  for (auto _ : state) {
    // Reads from the inside out: the text is expanded, split into words, turned into phonemes and
    // then into timed lines.
    auto lines = pipeline.lines(pipeline.phonemes(pipeline.words(pipeline.expand(text))), 0.8, 1.0);
    benchmark::DoNotOptimize(lines);
  }
  // The total over all iterations: 5 iterations of 20,000 words give 100,000 items, which the
  // library divides by time.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * words));
}

void BM_VoiceStagesWordList(benchmark::State& state) {
  size_t words = 0;
  const std::string text = word_list_text(words);
  if (words == 0) return state.SkipWithError("no word list in /usr/share/dict/brazilian");
  run_stages(state, text, words);
}
BENCHMARK(BM_VoiceStagesWordList)->Unit(benchmark::kMillisecond);

void BM_VoiceStagesRunningText(benchmark::State& state) {
  size_t words = 0;
  const std::string text = running_text(words);
  run_stages(state, text, words);
}
BENCHMARK(BM_VoiceStagesRunningText)->Unit(benchmark::kMillisecond);

void BM_VoiceDataLoading(benchmark::State& state) {
  platform::PosixFileSystem files;
  for (auto _ : state) {
    // A new pipeline in each iteration makes every load start from nothing; building and
    // destroying it is timed too.
    mbrolavoice::VoicePipeline pipeline;
    benchmark::DoNotOptimize(pipeline.load(files, data_files(), [](const std::string&) {}));
  }
}
BENCHMARK(BM_VoiceDataLoading)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
