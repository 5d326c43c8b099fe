// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmark of the synthesizer library, bound through dlopen as the voice
// binds it, with the kit's diphone database: synthesis speed in seconds of
// sound per CPU second on one core, the time from writing the first line
// of a sentence to the first samples readable after the flush, and the
// memory the loaded database takes.
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The library's entry points as plain function pointers. main fills them by position from dlsym,
// so the order of the fields must match the order of the initializers there.
struct Interface {
  int (*init)(char*);
  int (*write)(char*);
  int (*flush)();
  int (*read)(short*, int);
  int (*reset)();
  void (*close)();
};

// Finds the VmRSS line in Linux's /proc/self/status. substr(6) drops the label, and stol skips the
// blanks and stops before the unit, so "VmRSS:  5120 kB" gives 5120. The result is 0 when there is
// no such line.
long resident_kilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Sentences of phonemes that follow each other in the diphone list.
std::vector<std::string> sentences(const std::string& list_path, int count) {
  std::ifstream list(list_path);
  std::vector<std::pair<std::string, std::string>> pairs;
  std::string line;
  while (std::getline(list, line)) {
    std::istringstream words(line);
    std::string a, b;
    // Blank lines, lines that start with a semicolon and lines of fewer than two words hold no
    // pair.
    if (line.empty() || line[0] == ';' || !(words >> a >> b)) continue;
    // Pairs with the silence "_" are left out, as each sentence gets its own silence at both ends.
    if (a != "_" && b != "_") pairs.emplace_back(a, b);
  }
  // The fixed seed makes the same sentences in every run with the same list, so that results can
  // be compared.
  std::mt19937 random(7);
  std::vector<std::string> out;
  // An empty list gives no sentences, which also keeps the modulo below from dividing by zero.
  for (int s = 0; s < count && !pairs.empty(); ++s) {
    std::string text = "_ 100\r\n";
    std::string last = pairs[random() % pairs.size()].first;
    for (int k = 0; k < 30; ++k) {
      // The phonemes that may follow the current one, so that neighbours in a sentence always form
      // a listed pair. A phoneme that starts no pair ends the sentence early and is not written
      // itself.
      std::vector<const std::string*> next;
      for (const auto& p : pairs)
        if (p.first == last) next.push_back(&p.second);
      if (next.empty()) break;
      const int ms = 50 + static_cast<int>(random() % 100);
      // One line holds a phoneme, its length of 50 to 149 ms, and a pitch of 100 to 179 Hz placed
      // at 50 percent of that length, as in "a 87 50 142".
      text +=
          last + " " + std::to_string(ms) + " 50 " + std::to_string(100 + random() % 80) + "\r\n";
      last = *next[random() % next.size()];
    }
    out.push_back(text + "_ 200\r\n");
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: mbrola_bench LIBRARY DATABASE DIPHONE_LIST\n");
    return 2;
  }
  // Taken before dlopen, so that the difference printed at the end covers the library as well as
  // its database.
  const long before = resident_kilobytes();
  void* handle = dlopen(argv[1], RTLD_NOW);
  if (handle == nullptr) return std::fprintf(stderr, "%s\n", dlerror()), 1;
  Interface mbr{reinterpret_cast<int (*)(char*)>(dlsym(handle, "init_MBR")),
                reinterpret_cast<int (*)(char*)>(dlsym(handle, "write_MBR")),
                reinterpret_cast<int (*)()>(dlsym(handle, "flush_MBR")),
                reinterpret_cast<int (*)(short*, int)>(dlsym(handle, "read_MBR")),
                reinterpret_cast<int (*)()>(dlsym(handle, "reset_MBR")),
                reinterpret_cast<void (*)()>(dlsym(handle, "close_MBR"))};
  if (mbr.init(argv[2]) < 0) return std::fprintf(stderr, "init_MBR failed\n"), 1;
  const long loaded = resident_kilobytes();
  // Made after the memory reading, which therefore leaves the sentences out.
  const auto texts = sentences(argv[3], 200);
  std::vector<short> buffer(16000);
  const auto speak = [&](const std::string& text) {
    size_t samples = 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      // getline took the newline off but left the carriage return, so this restores the whole
      // line.
      line += "\n";
      mbr.write(line.data());
      // Empties the library after each line. Zero or a negative result ends the loop.
      for (int n; (n = mbr.read(buffer.data(), 16000)) > 0;) samples += static_cast<size_t>(n);
    }
    // The last sounds may come only after the flush, so the reading is repeated.
    mbr.flush();
    for (int n; (n = mbr.read(buffer.data(), 16000)) > 0;) samples += static_cast<size_t>(n);
    return samples;
  };
  const double start = cpu_seconds();
  size_t samples = 0;
  for (const auto& text : texts) samples += speak(text);
  const double took = cpu_seconds() - start;
  const double audio = static_cast<double>(samples) / 16000.0;

  std::vector<double> latencies;
  for (const auto& text : texts) {
    // The round before read one buffer at most, so the reset drops what is left of its sentence.
    mbr.reset();
    std::string first = text.substr(0, text.find('\n') + 1);
    std::string rest = text.substr(first.size());
    const auto t0 = std::chrono::steady_clock::now();
    mbr.write(first.data());
    mbr.write(rest.data());
    mbr.flush();
    mbr.read(buffer.data(), 16000);
    latencies.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  // Sorting puts the median in the middle and the worst at the end; of 200 values, index 100 is
  // the upper of the middle two.
  std::sort(latencies.begin(), latencies.end());
  std::printf("synthesis: %.1f s of sound in %.3f CPU s: %.0f times real time\n", audio, took,
              audio / took);
  std::printf(
      "latency, write of the first line to the first samples after the flush: median "
      "%.3f ms, worst %.3f ms (whole sentences of 30 phonemes)\n",
      latencies[latencies.size() / 2], latencies.back());
  std::printf(
      "memory: %.1f MB resident with the database loaded (%.1f MB for the library and "
      "its database)\n",
      static_cast<double>(loaded) / 1024, static_cast<double>(loaded - before) / 1024);
  // Must come before dlclose, which can unmap the code this pointer leads to.
  mbr.close();
  dlclose(handle);
  return 0;
}
