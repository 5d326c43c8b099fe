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

// Runs a program in `directory` with ZORAVE_SYSDIR set, its standard output
// going to `output` and its standard error to `errors` when they are named;
// returns its exit code.
inline int run_in(const std::string& directory, const std::string& system_directory,
                  std::vector<std::string> arguments, const std::string& output = "",
                  const std::string& errors = "") {
  std::vector<std::string> environment = {"ZORAVE_SYSDIR=" + system_directory};
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (std::string(*variable).rfind("ZORAVE_SYSDIR=", 0) != 0) environment.emplace_back(*variable);
  }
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

}  // namespace zorave::testing
