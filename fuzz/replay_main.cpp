// Runs a fuzz target without a fuzzing engine: a fixed number of inputs made
// from the target's seeds by a deterministic generator of mutations, so
// every build (the sanitizer build above all) runs the target on hostile
// input. With clang, the same target links against libFuzzer instead.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

}  // namespace

int main(int argc, char** argv) {
  const long runs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 20000;
  std::mt19937 random(12345);
  for (long run = 0; run < runs; ++run) {
    const std::vector<std::string>& seeds = fuzz_seeds();
    const std::string input = mutate(seeds[run % seeds.size()], random);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  }
  std::printf("%ld inputs run\n", runs);
  return 0;
}
