// SPDX-License-Identifier: GPL-3.0-or-later
// Starting the family's programs from tests: in a directory of their own,
// with ZORAVE_SYSDIR set, through an argument vector.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace zorave::testing {

// The environment of this process with `changes` made: "NAME=VALUE" sets
// a variable, a bare "NAME" removes it.
inline std::vector<std::string> changed_environment(const std::vector<std::string>& changes) {
  std::vector<std::string> environment;
  const auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  for (const std::string& change : changes) {
    if (change.find('=') != std::string::npos) environment.push_back(change);
  }
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string name = name_of(*variable);
    bool changed = false;
    for (const std::string& change : changes) changed = changed || name_of(change) == name;
    if (!changed) environment.emplace_back(*variable);
  }
  return environment;
}

// True when `changes` set or remove ZORAVE_SYSDIR.
inline bool names_system_directory(const std::vector<std::string>& changes) {
  return std::any_of(changes.begin(), changes.end(), [](const std::string& change) {
    return change == "ZORAVE_SYSDIR" || change.rfind("ZORAVE_SYSDIR=", 0) == 0;
  });
}

// One run of a program: its arguments (the program first), the directory
// it starts in, its ZORAVE_SYSDIR, where its standard streams go ("" keeps
// the test's own), and changes to its environment ("NAME=VALUE" sets a
// variable, a bare "NAME" removes it; either wins over ZORAVE_SYSDIR).
struct ProgramRun {
  std::string directory;
  std::string system_directory;
  std::vector<std::string> arguments;
  std::string output;
  std::string errors;
  std::string input;
  std::vector<std::string> environment;
};

// Starts the program; returns its process id (0 when it could not start).
inline pid_t start(ProgramRun spec) {
  std::vector<std::string> changes = spec.environment;
  if (!names_system_directory(changes)) {
    changes.push_back("ZORAVE_SYSDIR=" + spec.system_directory);
  }
  std::vector<std::string> environment = changed_environment(changes);
  const auto pointers = [](std::vector<std::string>& words) {
    std::vector<char*> out;
    for (auto& word : words) out.push_back(word.data());
    out.push_back(nullptr);
    return out;
  };
  auto argv = pointers(spec.arguments);
  auto envp = pointers(environment);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, spec.directory.c_str());
  if (!spec.input.empty()) {
    posix_spawn_file_actions_addopen(&actions, 0, spec.input.c_str(), O_RDONLY, 0);
  }
  if (!spec.output.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, spec.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  }
  if (!spec.errors.empty()) {
    posix_spawn_file_actions_addopen(&actions, 2, spec.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  }
  pid_t child = 0;
  const int started = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return started == 0 ? child : 0;
}

// Runs the program; returns its exit code (-1 when it could not start or
// did not exit).
inline int run(ProgramRun spec) {
  const pid_t child = start(std::move(spec));
  if (child == 0) return -1;
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether the programs' peak memory tells what they need: AddressSanitizer
// keeps freed memory aside for a while, so that a program built with it
// holds more the longer it runs.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPeakMemoryMeasurable = false;
#elif defined(__has_feature)
inline constexpr bool kPeakMemoryMeasurable = !__has_feature(address_sanitizer);
#else
inline constexpr bool kPeakMemoryMeasurable = true;
#endif

// Runs the program; returns its exit code (-1 when it could not start or
// did not exit) and the most memory it held, in kilobytes. That counts the
// memory this process holds when it starts the program, which should hold
// little then.
inline int run_measured(ProgramRun spec, long& peak_kilobytes) {
  peak_kilobytes = 0;
  const pid_t child = start(std::move(spec));
  if (child == 0) return -1;
  int status = 0;
  struct rusage usage {};
  wait4(child, &status, 0, &usage);
  peak_kilobytes = usage.ru_maxrss;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the program with every file it writes limited to `bytes`, as on a
// disk that fills up there: a write beyond fails with "File too large"
// (the signal the system would send for it is ignored). -1 when the
// system's prlimit tool is missing.
inline int run_with_file_limit(ProgramRun spec, uint64_t bytes) {
  if (::access("/usr/bin/prlimit", X_OK) != 0) return -1;
  spec.arguments.insert(spec.arguments.begin(),
                        {"/usr/bin/prlimit", "--fsize=" + std::to_string(bytes)});
  // An ignored signal stays ignored in the program started.
  struct sigaction ignore {};
  struct sigaction before {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &before);
  const int code = run(std::move(spec));
  sigaction(SIGXFSZ, &before, nullptr);
  return code;
}

// Runs a program in `directory` with the environment changed by
// `environment_changes` (nothing else set), its standard output going to
// `output` and its standard error to `errors` when they are named; returns
// its exit code.
inline int run_with_environment(const std::string& directory,
                                const std::vector<std::string>& environment_changes,
                                std::vector<std::string> arguments, const std::string& output = "",
                                const std::string& errors = "") {
  ProgramRun spec;
  spec.directory = directory;
  spec.arguments = std::move(arguments);
  spec.output = output;
  spec.errors = errors;
  spec.environment = environment_changes;
  // The system directory stays as the changes leave it.
  if (!names_system_directory(environment_changes)) {
    const char* inherited = std::getenv("ZORAVE_SYSDIR");
    spec.environment.push_back(inherited != nullptr ? "ZORAVE_SYSDIR=" + std::string(inherited)
                                                    : "ZORAVE_SYSDIR");
  }
  return run(std::move(spec));
}

// Runs a program in `directory` with ZORAVE_SYSDIR set, its standard output
// going to `output` and its standard error to `errors` when they are named;
// returns its exit code.
inline int run_in(const std::string& directory, const std::string& system_directory,
                  std::vector<std::string> arguments, const std::string& output = "",
                  const std::string& errors = "") {
  ProgramRun spec;
  spec.directory = directory;
  spec.system_directory = system_directory;
  spec.arguments = std::move(arguments);
  spec.output = output;
  spec.errors = errors;
  return run(std::move(spec));
}

}  // namespace zorave::testing
