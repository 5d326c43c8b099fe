// SPDX-License-Identifier: GPL-3.0-or-later
// Speaking a long text with the built-in voice: the processor time and the
// peak memory (maximum resident set) of a family on the virtual platform
// with the voice kit's installation, speaking texts of 100 KB and 1 MB
// (and 10 MB with --large) without a recording, and of 10 KB and 100 KB
// (and 1 MB with --large) with --audio-out's (a recording takes 3 GB of
// disk for each megabyte of text).
// Each text is spoken in a process of its own, so that each peak is its
// own. Speaking should take time in proportion to the text, and memory
// should not grow with it.
//   long_text_bench [--large]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/family.h"
#include "platform/virtual/virtual_platform.h"

#ifndef ZORAVE_KIT_DIR
#define ZORAVE_KIT_DIR "build/quorel"
#endif

namespace {

namespace fs = std::filesystem;
using namespace zorave;

// Words, numbers and punctuation as a letter has them.
std::string text_of(size_t bytes) {
  static constexpr char kSentence[] =
      "A carta de 12 de maio chegou hoje, e o senhor Silva respondeu: obrigado pela visita. ";
  std::string text;
  text.reserve(bytes + sizeof kSentence);
  while (text.size() < bytes) text += kSentence;
  text.resize(bytes);
  return text;
}

double processor_seconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Speaks the text in this process and prints the processor time of the
// speaking and the virtual time it took.
void speak(size_t bytes, const std::string& audio_out) {
  const std::string text = text_of(bytes);
  platform::VirtualOptions options;
  options.system_directory = ZORAVE_KIT_DIR;
  options.throw_at_end = true;
  options.audio_out = audio_out;
  platform::VirtualPlatform simulation(std::move(options));
  app::Family family(simulation.platform());
  family.speech().speech_start_up(3, "");
  const double before = processor_seconds();
  family.talk().speak_text(text);
  const double seconds = processor_seconds() - before;
  std::printf("%8zu KB%s: speaking %7.2f s of processor time, %6.1f min of speech", bytes / 1000,
              audio_out.empty() ? "                " : " with --audio-out", seconds,
              static_cast<double>(simulation.clock().elapsed_ms()) / 60000.0);
  std::fflush(stdout);
  try {
    simulation.process().end_program(0);
  } catch (const platform::ProgramEnded&) {
  }
}

// Runs `speak` in a child process and adds its peak memory to the line.
void measure(size_t bytes, bool recorded) {
  const fs::path wav =
      fs::temp_directory_path() / ("long-text-bench-" + std::to_string(getpid()) + ".wav");
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    speak(bytes, recorded ? wav.string() : "");
    std::_Exit(0);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::printf("  failed\n");
    return;
  }
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  std::printf(", whole run %6.2f s, peak memory %7.1f MB",
              seconds(usage.ru_utime) + seconds(usage.ru_stime),
              static_cast<double>(usage.ru_maxrss) / 1024.0);
  std::error_code ignored;
  if (recorded)
    std::printf(", recording %7.1f MB", static_cast<double>(fs::file_size(wav, ignored)) / 1e6);
  std::printf("\n");
  fs::remove(wav, ignored);
}

}  // namespace

int main(int argc, char** argv) {
  const bool large = argc > 1 && std::strcmp(argv[1], "--large") == 0;
  setenv("ZORAVE_SYSDIR", ZORAVE_KIT_DIR, 1);
  std::vector<size_t> sizes = {100'000, 1'000'000};
  std::vector<size_t> recorded = {10'000, 100'000};
  if (large) {
    sizes.push_back(10'000'000);
    recorded.push_back(1'000'000);
  }
  for (const size_t bytes : sizes) measure(bytes, false);
  for (const size_t bytes : recorded) measure(bytes, true);
  return 0;
}
