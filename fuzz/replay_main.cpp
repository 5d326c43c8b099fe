// Runs a fuzz target without a fuzzing engine: a fixed number of inputs made
// from the seed texts below by a deterministic generator of mutations, so
// every build (the sanitizer build above all) runs the target on hostile
// input. With clang, the same target links against libFuzzer instead.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

constexpr char kBinarySeed[] = "[Z\0RAVE]\nk=\xFF\xFE\xC3\xA3\x00v\n";

const std::vector<std::string> kSeeds = {
    "",
    "[ZORAVE]\nPGMZORAVE=@/x\n[MENSIVO]\nDIRENVIA=@/saida/\n",
    "ZORAVE=VOZ\n[zorave]\r\n voz = \"12\" \r\n;comentario\r\nvoz=13\r\n",
    "[a\n=b\n[]\n==\n'x'='y'\n[A]\nk='v\"\n",
    std::string(kBinarySeed, sizeof kBinarySeed - 1),
};

std::string mutate(std::string input, std::mt19937& random) {
  const int changes = 1 + static_cast<int>(random() % 8);
  for (int k = 0; k < changes; ++k) {
    const size_t at = input.empty() ? 0 : random() % (input.size() + 1);
    switch (random() % 4) {
      case 0:
        input.insert(at, 1, static_cast<char>(random() % 256));
        break;
      case 1:
        if (at < input.size()) input.erase(at, 1 + random() % 4);
        break;
      case 2:
        input.insert(at, std::string("[]=;\"'@/\r\n").substr(random() % 10, 1));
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
    const std::string input = mutate(kSeeds[run % kSeeds.size()], random);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  }
  std::printf("%ld inputs run\n", runs);
  return 0;
}
