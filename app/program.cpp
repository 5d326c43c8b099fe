// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "app/platform_builder.h"
#include "app/usage.h"
#include "console/braille_view.h"
#include "platform/braille_events.h"

namespace zorave::app {
namespace {

constexpr int kUsageExitCode = 2;
constexpr int kOutputExitCode = 1;
using Body = std::function<void(Family&, const CommandLine&)>;

int refuse(const std::string& name, const std::string& error) {
  std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
  return kUsageExitCode;
}

// The files the virtual platform writes at the end of a run (--screen-out,
// --audio-out; UTF-8 paths). A run that could not write them would say so
// only after the whole dialogue: each is opened for writing before the run
// begins, and those that were not there before are removed again when the
// run is refused.
class EndFiles {
 public:
  explicit EndFiles(const CommandLine& line) {
    for (const auto& [path, what] :
         {std::pair{line.screen_out, "the screen"}, std::pair{line.audio_out, "the sound"}}) {
      if (path.empty()) continue;
      std::error_code ignored;
      files_.push_back({path, what, std::filesystem::exists(path, ignored)});
    }
  }

  // A message that names the first file that cannot be written, or "".
  std::string problem() const {
    for (const File& file : files_) {
      // Appending makes a missing file and leaves one that is there as it is.
      std::FILE* opened = std::fopen(file.path.c_str(), "ab");
      if (opened == nullptr) {
        return "cannot write " + std::string(file.what) + " to " + file.path + ": " +
               std::strerror(errno);
      }
      std::fclose(opened);
    }
    return "";
  }

  // Removes the files that were not there before.
  void discard() const {
    for (const File& file : files_) {
      std::error_code ignored;
      if (!file.existed) std::filesystem::remove(file.path, ignored);
    }
  }

 private:
  struct File {
    std::string path;
    const char* what;
    bool existed;
  };
  std::vector<File> files_;
};

// The console shown on a braille display: the family's waits watch the
// display too, and the view follows the console.
class BrailleShown {
 public:
  BrailleShown(platform::Platform& platform, platform::BrailleDisplay& display)
      : display_(display), events_(platform.events, display) {}
  ~BrailleShown() { events_.set_watcher(nullptr); }
  BrailleShown(const BrailleShown&) = delete;
  BrailleShown& operator=(const BrailleShown&) = delete;

  platform::EventQueue& events() { return events_; }
  void follow(console::Console& console, platform::Clock& clock) {
    view_.emplace(console, display_, clock);
    events_.set_watcher(&*view_);
  }

 private:
  platform::BrailleDisplay& display_;
  platform::BrailleEvents events_;
  std::optional<console::BrailleView> view_;
};

int run_family(const std::string& name, platform::Platform& platform,
               platform::BrailleDisplay* display, platform::speech::Synthesis engine_synthesis,
               const CommandLine& line, const Body& body) {
  std::optional<BrailleShown> braille;
  if (display != nullptr) braille.emplace(platform, *display);
  platform::Platform used =
      braille ? platform::with_service<platform::EventQueue>(platform, braille->events())
              : platform;
  FamilyOptions options;
  options.sound_log = line.sound_log;
  options.engine_synthesis = engine_synthesis;
  Family family(used, std::move(options));
  if (family.sound_log_failed())
    return refuse(name, "cannot write the sound log " + line.sound_log);
  if (braille) braille->follow(family.console(), platform.clock);
  body(family, line);
  platform.process.end_program(0);
  return 0;
}

// Runs the family on the built platform, through the device watch when
// there is one.
int run_built(const std::string& name, BuiltPlatform& built, const ProgramSetup& setup,
              const CommandLine& line, const Body& body) {
  platform::Platform& chosen = built.platform();
  const platform::speech::Synthesis synthesis = built.engine_synthesis();
  if (setup.device_watch == nullptr) {
    return run_family(name, chosen, built.braille(), synthesis, line, body);
  }
  setup.device_watch->attach(chosen.wave_out);
  platform::Platform watched =
      platform::with_service<platform::WaveOut>(chosen, *setup.device_watch);
  return run_family(name, watched, built.braille(), synthesis, line, body);
}

}  // namespace

int run_program(const std::string& name, const std::vector<std::string>& words,
                const ProgramSetup& setup, const Body& body) {
  CommandLine line;
  std::string error;
  if (!parse_command_line(words, line, error, setup.default_drivers)) return refuse(name, error);
  if (line.help) {
    std::fputs(setup.usage.c_str(), stdout);
    return finish_output(name, 0);
  }
  if (line.version) return show_version(name);
  if (setup.check_arguments) error = setup.check_arguments(line);
  if (!error.empty()) return refuse(name, error);
  const EndFiles end_files(line);
  std::unique_ptr<BuiltPlatform> built = build_platform(line, error);
  if (built != nullptr) error = end_files.problem();
  // Only a refused run comes back here; the platform, which may hold the
  // files open, goes before them.
  const int code = error.empty() ? run_built(name, *built, setup, line, body) : refuse(name, error);
  built.reset();
  end_files.discard();
  return code;
}

int finish_output(const std::string& name, int exit_code) {
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return exit_code;
  // The error of the write that failed, which is no later than this flush.
  const int error = errno;
  std::fprintf(stderr, "%s: cannot write the output%s%s\n", name.c_str(), error != 0 ? ": " : "",
               error != 0 ? std::strerror(error) : "");
  return exit_code == 0 ? kOutputExitCode : exit_code;
}

int show_version(const std::string& name) {
  std::fputs(version_line(name).c_str(), stdout);
  return finish_output(name, 0);
}

}  // namespace zorave::app
