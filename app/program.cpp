#include "app/program.h"

#include <cstdio>

#include "platform/plain/plain_platform.h"
#include "platform/posix/posix_process.h"
#include "platform/virtual/virtual_platform.h"

namespace zorave::app {
namespace {

constexpr int kUsageExitCode = 2;

int run_headless(const std::string& name, const CommandLine& line,
                 const std::function<void(Family&, const CommandLine&)>& body) {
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
  options.system_directory = platform::default_system_directory();
  options.program_path = platform::running_program_path();
  platform::VirtualPlatform virtual_platform(std::move(options));
  Family family(virtual_platform.platform());
  body(family, line);
  virtual_platform.process().end_program(0);
  return 0;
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
  platform::PlainPlatform plain;
  Family family(plain.platform());
  body(family, line);
  plain.platform().process.end_program(0);
  return 0;
}

}  // namespace zorave::app
