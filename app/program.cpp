#include "app/program.h"

#include <cstdio>

#include "app/platform_builder.h"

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

}  // namespace

int run_program(const std::string& name, const std::vector<std::string>& words,
                const std::function<void(Family&, const CommandLine&)>& body) {
  CommandLine line;
  std::string error;
  if (!parse_command_line(words, line, error)) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
    return kUsageExitCode;
  }
  std::unique_ptr<BuiltPlatform> built = build_platform(line, error);
  if (built == nullptr) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
    return kUsageExitCode;
  }
  return run_family(name, built->platform(), line, body);
}

}  // namespace zorave::app
