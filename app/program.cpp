#include "app/program.h"

#include <cstdio>

#include "platform/posix/posix_process.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/term/term_platform.h"
#include "platform/virtual/virtual_platform.h"

namespace zorave::app {
namespace {

constexpr int kUsageExitCode = 2;
using Body = std::function<void(Family&, const CommandLine&)>;

int run_family(const std::string& name, platform::Platform& platform, const CommandLine& line,
               const Body& body) {
  FamilyOptions options;
  options.sound_log = line.sound_log;
  Family family(platform, std::move(options));
  if (family.sound_log_failed()) {
    std::fprintf(stderr, "%s: cannot write the sound log %s\n", name.c_str(),
                 line.sound_log.c_str());
    return kUsageExitCode;
  }
  body(family, line);
  platform.process.end_program(0);
  return 0;
}

int run_headless(const std::string& name, const CommandLine& line, const Body& body) {
  platform::VirtualOptions options;
  if (!line.keys_file.empty()) {
    platform::KeyScriptError error;
    if (!platform::load_key_script(line.keys_file, options.keys, error)) {
      std::fprintf(stderr, "%s: %s:%zu:%zu: %s\n", name.c_str(), line.keys_file.c_str(), error.line,
                   error.column, error.text.c_str());
      return kUsageExitCode;
    }
  }
  options.screen_out = line.screen_out;
  options.audio_out = line.audio_out;
  options.system_directory = platform::default_system_directory();
  options.program_path = platform::running_program_path();
  platform::VirtualPlatform virtual_platform(std::move(options));
  return run_family(name, virtual_platform.platform(), line, body);
}

}  // namespace

int run_program(const std::string& name, const std::vector<std::string>& words,
                const std::function<void(Family&, const CommandLine&)>& body) {
  CommandLine line;
  std::string error;
  if (!parse_command_line(words, line, error)) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
    return kUsageExitCode;
  }
  if (line.headless) return run_headless(name, line, body);
  if (!line.terminal && platform::sdl_display_available()) {
    if (auto sdl = platform::SdlPlatform::open())
      return run_family(name, sdl->platform(), line, body);
  }
  platform::TermPlatform terminal;
  return run_family(name, terminal.platform(), line, body);
}

}  // namespace zorave::app
