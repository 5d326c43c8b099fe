// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmarks of the built-in synthesizer: translation of a word list of real
// Portuguese words (Debian's wbrazilian, /usr/share/dict/brazilian) with a
// realistic rules file and with the voice kit's own rules and exceptions,
// concatenation of the phoneme strings of 1,000 sentences into samples
// (reported as a multiple of real time), and loading and sorting 15,000
// exceptions.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/encoding.h"
#include "platform/posix/posix_files.h"
#include "synth/exceptions.h"
#include "synth/rules.h"
#include "synth/synthesizer.h"
#include "synth/translator.h"
#include "synth/unit_index_writer.h"
#include "synth/wave_capture.h"

#ifndef ZORAVE_BENCH_DIR
#define ZORAVE_BENCH_DIR "bench"
#endif
#ifndef ZORAVE_LANGUAGE_DIR
#define ZORAVE_LANGUAGE_DIR "voicekit/language"
#endif

namespace {

namespace fs = std::filesystem;
using namespace zorave;

constexpr const char* kWordList = "/usr/share/dict/brazilian";
constexpr const char* kRules = ZORAVE_BENCH_DIR "/synth_regras.rgr";
constexpr const char* kKitRules = ZORAVE_LANGUAGE_DIR "/regras.rgr";
constexpr const char* kKitExceptions = ZORAVE_LANGUAGE_DIR "/portug.exc";

// The words of the list in the system's code page, in a fixed shuffled order.
const std::vector<std::string>& words() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> read;
    std::ifstream in(kWordList);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty()) read.push_back(platform::utf8_to_cp1252(line));
    }
    std::shuffle(read.begin(), read.end(), std::mt19937(2024));
    return read;
  }();
  return list;
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A scratch directory for the life of the benchmark run.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "synth-bench-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~Scratch() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Exceptions made of words of the list, respelled, in the list's order.
std::string exceptions_file(size_t count) {
  std::string text;
  for (size_t i = 0; i < count && i < words().size(); ++i) {
    const std::string& word = words()[i];
    text += word + "=" + std::string(word.rbegin(), word.rend()) + "|gerada\n";
  }
  return text;
}

// A unit for every consonant-vowel pair, consonant, vowel and vowel-glide
// pair of the rules' phoneme letters, with modifier forms, each a few
// periods of a tone.
std::pair<std::string, std::string> unit_database() {
  const std::vector<std::string> consonants = {"B", "D",  "F",   "G",  "J",  "K",  "L", "M",
                                               "N", "P",  "R",   "RR", "S",  "T",  "V", "X",
                                               "Z", "DJ", "TCH", "LY", "NY", "KW", "KS"};
  const std::vector<std::string> vowels = {"A", "E", "I", "O", "U"};
  std::vector<std::string> names;
  for (const auto& v : vowels) {
    names.push_back("$" + v);
    names.push_back("$" + v + "W");
    names.push_back("$" + v + "Y");
    names.push_back("$" + v + "CIRC");
    names.push_back("$" + v + "TIL");
    names.push_back("$" + v + "WTIL");
    names.push_back("$" + v + "YTIL");
  }
  for (const auto& c : consonants) {
    names.push_back("$" + c);
    for (const auto& v : vowels) {
      names.push_back("$" + c + v);
      names.push_back("$" + c + v + "CIRC");
    }
  }
  names.push_back("$NN");
  std::vector<std::string> kept;
  for (auto& name : names) {
    if (name.size() <= 8) kept.push_back(name);
  }
  std::sort(kept.begin(), kept.end());
  kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
  std::string index;
  std::string data;
  for (size_t u = 0; u < kept.size(); ++u) {
    const size_t length = 900 + (u * 37) % 900;
    synth::append_index_entry(index, kept[u], static_cast<uint16_t>(length),
                              static_cast<uint32_t>(data.size()));
    for (size_t i = 0; i < length; ++i) {
      data += static_cast<char>(128 + static_cast<int>(60 * std::sin(0.07 * double(i * (u + 3)))));
    }
  }
  return {index, data};
}

// Translates the whole word list, over and over, with the rules and
// exceptions files given.
void translate_words(benchmark::State& state, const fs::path& rules_file,
                     const fs::path& exceptions_file_path) {
  if (words().size() < 100000) {
    state.SkipWithError("the word list /usr/share/dict/brazilian (package wbrazilian) is missing");
    return;
  }
  platform::PosixFileSystem files;
  synth::RuleLists rules;
  synth::TranslatorExceptions exceptions;
  if (!rules.load(files, rules_file) || !exceptions.load(files, exceptions_file_path)) {
    state.SkipWithError("cannot read the rules or the exceptions file");
    return;
  }
  synth::Translator translator(rules, exceptions);
  size_t translated = 0;
  size_t phoneme_bytes = 0;
  for (auto _ : state) {
    for (const std::string& word : words()) {
      const std::string phonemes = translator.translate_to_phonemes(word);
      phoneme_bytes += phonemes.size();
    }
    translated += words().size();
  }
  benchmark::DoNotOptimize(phoneme_bytes);
  state.counters["words_per_second"] =
      benchmark::Counter(static_cast<double>(translated), benchmark::Counter::kIsRate);
  state.counters["words"] = static_cast<double>(words().size());
}

// A realistic rules file and 2,000 generated exceptions.
void BM_TranslateWords(benchmark::State& state) {
  Scratch scratch;
  write_file(scratch.path() / "portug.exc", exceptions_file(2000));
  translate_words(state, kRules, scratch.path() / "portug.exc");
}
BENCHMARK(BM_TranslateWords)->Unit(benchmark::kMillisecond);

// The voice kit's own rules and exceptions, the ones the installation uses.
void BM_TranslateWordsKitLanguage(benchmark::State& state) {
  translate_words(state, kKitRules, kKitExceptions);
}
BENCHMARK(BM_TranslateWordsKitLanguage)->Unit(benchmark::kMillisecond);

void BM_ConcatenateSentences(benchmark::State& state) {
  if (words().size() < 100000) {
    state.SkipWithError("the word list /usr/share/dict/brazilian (package wbrazilian) is missing");
    return;
  }
  Scratch scratch;
  const fs::path dir = scratch.path();
  fs::create_directories(dir / "letras");
  fs::create_directories(dir / "difones");
  const auto [index, data] = unit_database();
  write_file(dir / "difones/BENCH.IND", index);
  write_file(dir / "difones/BENCH.DIF", data);
  fs::copy_file(kRules, dir / "difones/regras.rgr");
  write_file(dir / "difones/portug.exc", "");
  platform::PosixFileSystem files;
  synth::WaveCapture capture;
  synth::Synthesizer synthesizer({files, capture});
  synth::SpeedSettings settings;
  settings.units = {"BENCH", 300, 400, 300};
  synthesizer.apply_synthesizer_settings(settings);
  if (synthesizer.start_synthesizer({(dir / "letras/").string(), (dir / "difones/").string()}) !=
      0) {
    state.SkipWithError("the synthesizer did not start");
    return;
  }
  // 1,000 sentences of 8 to 15 words each, translated before timing.
  std::vector<std::string> sentences;
  size_t next = 0;
  for (int s = 0; s < 1000; ++s) {
    std::string sentence;
    const size_t length = 8 + s % 8;
    for (size_t w = 0; w < length; ++w) sentence += words()[next++ % words().size()] + " ";
    sentences.push_back(synthesizer.translate_to_phonemes(sentence));
  }
  size_t samples = 0;
  for (auto _ : state) {
    for (const std::string& phonemes : sentences) {
      capture.clear();
      synthesizer.synthesize_phonemes(phonemes, false);
      samples += capture.samples().size();
    }
  }
  const double audio_seconds = static_cast<double>(samples) / 11025.0;
  state.counters["audio_seconds_per_second"] =
      benchmark::Counter(audio_seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConcatenateSentences)->Unit(benchmark::kMillisecond);

void BM_LoadExceptions(benchmark::State& state) {
  if (words().size() < 15000) {
    state.SkipWithError("the word list /usr/share/dict/brazilian (package wbrazilian) is missing");
    return;
  }
  Scratch scratch;
  write_file(scratch.path() / "portug.exc", exceptions_file(15000));
  platform::PosixFileSystem files;
  synth::TranslatorExceptions exceptions;
  for (auto _ : state) {
    if (!exceptions.load(files, (scratch.path() / "portug.exc").string())) {
      state.SkipWithError("cannot read the exceptions");
      return;
    }
  }
  state.counters["entries"] = static_cast<double>(exceptions.count());
}
BENCHMARK(BM_LoadExceptions)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
