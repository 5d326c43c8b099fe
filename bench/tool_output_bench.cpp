// SPDX-License-Identifier: GPL-3.0-or-later
// The tools' output files: the peak memory (maximum resident set) and the
// time of `zrfala synth` on a text of 21,500 words and of `zrfala mbrola`
// on eleven minutes of phoneme lines, with the voice kit's installation.
// Each run is a process of its own, measured when it ends; the sound goes
// into the system's temporary directory. Writing the sound as it is made,
// memory should not grow with it. Give other zrfala programs to compare.
//   tool_output_bench [ZRFALA...]
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

#ifndef ZORAVE_KIT_DIR
#define ZORAVE_KIT_DIR "build/quorel"
#endif
#ifndef ZORAVE_BIN_DIR
#define ZORAVE_BIN_DIR "build/bin"
#endif

namespace {

namespace fs = std::filesystem;

struct Measure {
  int exit_code = -1;
  long peak_kilobytes = 0;
  double seconds = 0;
  double processor_seconds = 0;
};

// Runs the program with the kit's settings. It is started before this
// process holds the texts' memory only by their arguments, which counts
// towards its peak as well.
Measure run(const std::vector<std::string>& words) {
  const std::string system_directory = "ZORAVE_SYSDIR=" + std::string(ZORAVE_KIT_DIR);
  std::vector<char*> argv;
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** variable = environ; *variable != nullptr; ++variable) envp.push_back(*variable);
  envp.push_back(const_cast<char*>(system_directory.c_str()));
  envp.push_back(nullptr);
  Measure measure;
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) {
    return measure;
  }
  int status = 0;
  struct rusage usage {};
  wait4(child, &status, 0, &usage);
  measure.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  measure.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  measure.peak_kilobytes = usage.ru_maxrss;
  measure.processor_seconds =
      static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
      static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return measure;
}

// Short words, numbers and pauses, 21,500 words (under the system's
// limit for one argument).
std::string long_text() {
  static constexpr char kSentence[] =
      "A casa da Ana tem um sol e 12 flores, e o Rui diz: bom dia. ";
  std::string text;
  for (int sentence = 0; sentence < 21500 / 14 + 1; ++sentence) text += kSentence;
  return text;
}

// Words of four phonemes between pauses, `seconds` of them.
void write_phoneme_lines(const std::string& path, int seconds) {
  std::ofstream out(path, std::ios::binary);
  for (int ms = 0; ms < seconds * 1000; ms += 416) {
    out << "_ 100\r\nk 80 50 230\r\na 92 80 253\r\nz 80\r\na 64 50 207\r\n";
  }
  out << "_ 100\r\n";
}

void report(const char* what, const std::string& zrfala, const Measure& m, const std::string& out) {
  std::error_code ignored;
  const auto size = fs::file_size(out, ignored);
  std::printf("%-7s %-40s exit %d  peak %7.1f MB  %6.2f s (processor %6.2f s)  file %7.1f MB\n",
              what, zrfala.c_str(), m.exit_code, static_cast<double>(m.peak_kilobytes) / 1024.0,
              m.seconds, m.processor_seconds, static_cast<double>(size) / 1048576.0);
  fs::remove(out, ignored);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> programs(argv + 1, argv + argc);
  if (programs.empty()) programs.push_back(std::string(ZORAVE_BIN_DIR) + "/zrfala");
  const fs::path temporary = fs::temp_directory_path();
  const std::string wav = (temporary / "tool_output_bench.wav").string();
  const std::string lines = (temporary / "tool_output_bench.pho").string();
  write_phoneme_lines(lines, 11 * 60);
  const std::string text = long_text();
  for (const std::string& zrfala : programs) {
    report("synth", zrfala, run({zrfala, "synth", text, "-o", wav}), wav);
    // The database by its path: a program of another build finds the same.
    report("mbrola", zrfala,
           run({zrfala, "mbrola", lines, "-o", wav, "--database",
                std::string(ZORAVE_KIT_DIR) + "/terunatts/zrbrasil"}),
           wav);
  }
  fs::remove(lines);
  return 0;
}
