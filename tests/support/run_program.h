// Starting the family's programs from tests: in a directory of their own,
// with ZORAVE_SYSDIR set, through an argument vector.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace zorave::testing {

// One run of a program: its arguments (the program first), the directory
// it starts in, its ZORAVE_SYSDIR, where its standard streams go ("" keeps
// the test's own), and variables added to its environment (NAME=VALUE).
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
  std::vector<std::string> environment = {"ZORAVE_SYSDIR=" + spec.system_directory};
  const auto named = [](const std::string& variable, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      if (variable.rfind(name.substr(0, name.find('=') + 1), 0) == 0) return true;
    }
    return false;
  };
  for (const std::string& variable : spec.environment) environment.push_back(variable);
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (!named(*variable, environment)) environment.emplace_back(*variable);
  }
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
