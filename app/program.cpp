#include "app/program.h"

#include <cstdio>

#include "app/platform_builder.h"

namespace zorave::app {
namespace {

constexpr int kUsageExitCode = 2;
using Body = std::function<void(Family&, const CommandLine&)>;

int refuse(const std::string& name, const std::string& error) {
  std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
  return kUsageExitCode;
}

int run_family(const std::string& name, platform::Platform& platform,
               platform::speech::Synthesis engine_synthesis, const CommandLine& line,
               const Body& body) {
  FamilyOptions options;
  options.sound_log = line.sound_log;
  options.engine_synthesis = engine_synthesis;
  Family family(platform, std::move(options));
  if (family.sound_log_failed())
    return refuse(name, "cannot write the sound log " + line.sound_log);
  body(family, line);
  platform.process.end_program(0);
  return 0;
}

}  // namespace

int run_program(const std::string& name, const std::vector<std::string>& words,
                const ProgramSetup& setup, const Body& body) {
  CommandLine line;
  std::string error;
  if (!parse_command_line(words, line, error, setup.default_drivers)) return refuse(name, error);
  if (line.help) {
    std::fputs(setup.usage.c_str(), stdout);
    return 0;
  }
  if (setup.check_arguments) error = setup.check_arguments(line);
  if (!error.empty()) return refuse(name, error);
  std::unique_ptr<BuiltPlatform> built = build_platform(line, error);
  if (built == nullptr) return refuse(name, error);
  platform::Platform& chosen = built->platform();
  const platform::speech::Synthesis synthesis = built->engine_synthesis();
  if (setup.device_watch == nullptr) return run_family(name, chosen, synthesis, line, body);
  setup.device_watch->attach(chosen.wave_out);
  platform::Platform watched =
      platform::with_service<platform::WaveOut>(chosen, *setup.device_watch);
  return run_family(name, watched, synthesis, line, body);
}

}  // namespace zorave::app
