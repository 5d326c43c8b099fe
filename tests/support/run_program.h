// Starting the family's programs from tests: in a directory of their own,
// with ZORAVE_SYSDIR set (or another environment), through an argument
// vector.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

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

// Runs a program in `directory` with the environment changed by
// `environment_changes`, its standard output going to `output` and its
// standard error to `errors` when they are named; returns its exit code.
inline int run_with_environment(const std::string& directory,
                                const std::vector<std::string>& environment_changes,
                                std::vector<std::string> arguments, const std::string& output = "",
                                const std::string& errors = "") {
  std::vector<std::string> environment = changed_environment(environment_changes);
  const auto pointers = [](std::vector<std::string>& words) {
    std::vector<char*> out;
    for (auto& word : words) out.push_back(word.data());
    out.push_back(nullptr);
    return out;
  };
  auto argv = pointers(arguments);
  auto envp = pointers(environment);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  if (!output.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  }
  if (!errors.empty()) {
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  }
  pid_t child = 0;
  const int started = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs a program in `directory` with ZORAVE_SYSDIR set (see above).
inline int run_in(const std::string& directory, const std::string& system_directory,
                  std::vector<std::string> arguments, const std::string& output = "",
                  const std::string& errors = "") {
  return run_with_environment(directory, {"ZORAVE_SYSDIR=" + system_directory},
                              std::move(arguments), output, errors);
}

}  // namespace zorave::testing
