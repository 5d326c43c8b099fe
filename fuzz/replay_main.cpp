// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a fuzz target without a fuzzing engine, so that every build (the
// sanitizer build above all) runs it on hostile input:
//   TARGET RUNS [SEED_DIRECTORY...]
// replays every file of the seed directories as it stands, then runs RUNS
// inputs made from the built-in seeds and the seed files by a deterministic
// generator of mutations.
//   TARGET --write-seeds DIRECTORY
// writes the built-in seeds there as files, to start a corpus from.
// With -DZORAVE_FUZZ=ON and clang, the targets link against libFuzzer
// instead of this driver.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::string mutate(std::string input, std::mt19937& random) {
  const std::vector<std::string>& words = fuzz_words();
  const int changes = 1 + static_cast<int>(random() % 8);
  for (int k = 0; k < changes; ++k) {
    const size_t at = input.empty() ? 0 : random() % (input.size() + 1);
    switch (random() % 5) {
      case 0:
        input.insert(at, 1, static_cast<char>(random() % 256));
        break;
      case 1:
        if (at < input.size()) input.erase(at, 1 + random() % 4);
        break;
      case 2:
        if (!words.empty()) input.insert(at, words[random() % words.size()]);
        break;
      case 3:
        // Overwrites in place, so that numbers and names change while the
        // layout around them stays.
        if (!words.empty()) {
          const std::string& word = words[random() % words.size()];
          input.replace(at, std::min(word.size(), input.size() - at), word);
        }
        break;
      default:
        input.insert(at, std::string(random() % 400, static_cast<char>('a' + random() % 26)));
        break;
    }
  }
  return input;
}

void run_one(const std::string& input) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// The regular files of a seed directory, in name order so that every run
// is the same.
std::vector<std::string> read_seed_files(const std::filesystem::path& directory) {
  std::vector<std::filesystem::path> paths;
  for (const auto& item : std::filesystem::directory_iterator(directory)) {
    if (item.is_regular_file()) paths.push_back(item.path());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> contents;
  for (const std::filesystem::path& path : paths) {
    std::ifstream in(path, std::ios::binary);
    contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
      std::fprintf(stderr, "cannot read %s\n", path.string().c_str());
      std::exit(2);
    }
  }
  return contents;
}

int write_seeds(const std::filesystem::path& directory) {
  std::filesystem::create_directories(directory);
  const std::vector<std::string>& seeds = fuzz_seeds();
  for (size_t i = 0; i < seeds.size(); ++i) {
    std::ofstream out(directory / ("builtin-" + std::to_string(i)), std::ios::binary);
    out.write(seeds[i].data(), static_cast<std::streamsize>(seeds[i].size()));
    if (!out.flush()) return 2;
  }
  std::printf("%zu seeds written\n", seeds.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-seeds") == 0) return write_seeds(argv[2]);
  const long runs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 20000;
  std::vector<std::string> bases = fuzz_seeds();
  size_t replayed = 0;
  for (int i = 2; i < argc; ++i) {
    for (std::string& seed : read_seed_files(argv[i])) {
      run_one(seed);
      bases.push_back(std::move(seed));
      ++replayed;
    }
  }
  std::mt19937 random(12345);
  for (long run = 0; run < runs; ++run) run_one(mutate(bases[run % bases.size()], random));
  std::printf("%zu seed files replayed, %ld inputs run\n", replayed, runs);
  return 0;
}
