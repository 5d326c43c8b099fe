// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-program benchmark: remalot --headless writes 10,000 letters with a
// 2 KB body; in the same run a minimal loop writes the same bytes to the same
// number of files, once as plainly as it can and once making each file and
// the directory last through a power failure (fsync), as remalot does.
// Prints the rates. Arguments: the remalot program, and the directory to
// write in (the system's temporary directory when none is given: it should
// be on the disk the outbox will be on, as fsync costs nothing in memory).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/configuration.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLetters = 10000;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string two_kilobyte_body() {
  std::string body;
  const std::string line = "Esta linha faz parte do texto distribuido a todas as pessoas.\n";
  while (body.size() + line.size() <= 2048) body += line;
  return body;
}

void prepare(const fs::path& dir) {
  fs::create_directories(dir / "outbox");
  std::string list;
  for (int k = 0; k < kLetters; ++k) list += "pessoa" + std::to_string(k) + "@exemplo.br\n";
  write_file(dir / "lista.txt", list);
  write_file(dir / "carta.txt", two_kilobyte_body());
  write_file(dir / "keys.txt", "lista.txt{Enter}carta.txt{Enter}Assunto{Enter}");
  // The smallest voice: the program starts its speech, which says nothing.
  fs::create_directories(dir / "letras");
  fs::create_directories(dir / "difones");
  for (const char* name : {"regras.rgr", "portug.exc", "TESTE.IND", "TESTE.DIF"}) {
    write_file(dir / "difones" / name, "");
  }
  write_file(dir / zorave::config::kSettingsFileName,
             "[MENSIVO]\nENDERUSUARIO=eu@exemplo.br\nDIRENVIA=outbox\n"
             "[TRADUTOR]\nDIRLETRAS=letras\nDIRDIFONES=difones\n[SINTETIZADOR]\nDIFONES3=TESTE\n");
}

double run_remalot(const std::string& remalot, const fs::path& dir) {
  std::vector<std::string> words = {remalot, "--headless", "--keys", "keys.txt"};
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = {"ZORAVE_SYSDIR=" + dir.string()};
  for (char** variable = environ; *variable != nullptr; ++variable)
    environment.emplace_back(*variable);
  std::vector<char*> envp;
  for (auto& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = Clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  waitpid(child, &status, 0);
  const std::chrono::duration<double> took = Clock::now() - start;
  posix_spawn_file_actions_destroy(&actions);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took.count() : -1;
}

// The least a program can do: open, write and close each file; with
// `synced`, also wait for each file's bytes to reach the disk before the
// next, and for the directory's names at the end.
double run_baseline(const std::vector<std::string>& letters, const fs::path& dir, bool synced) {
  fs::create_directories(dir);
  const auto start = Clock::now();
  for (size_t k = 0; k < letters.size(); ++k) {
    const std::string name = (dir / (std::to_string(k + 1) + ".CPR")).string();
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0 || ::write(fd, letters[k].data(), letters[k].size()) < 0 ||
        (synced && ::fsync(fd) != 0) || ::close(fd) != 0) {
      return -1;
    }
  }
  if (synced) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0 || ::fsync(fd) != 0 || ::close(fd) != 0) return -1;
  }
  const std::chrono::duration<double> took = Clock::now() - start;
  return took.count();
}

void print_rate(const char* what, double seconds, const char* note) {
  std::printf("%-16s %8.0f letters/s, %.3f ms a letter (%s, %.3f s)\n", what, kLetters / seconds,
              1000 * seconds / kLetters, note, seconds);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string remalot =
      fs::absolute(argc > 1 ? fs::path(argv[1]) : fs::path(argv[0]).parent_path() / "remalot")
          .string();
  const fs::path base = argc > 2 ? fs::absolute(argv[2]) : fs::temp_directory_path();
  const fs::path dir = base / ("letters-bench-" + std::to_string(getpid()));
  prepare(dir);
  const double program_seconds = run_remalot(remalot, dir);
  std::vector<std::string> letters;
  for (int k = 1; k <= kLetters; ++k) {
    letters.push_back(read_file(dir / "outbox" / (std::to_string(k) + ".CPR")));
  }
  const double plain_seconds = run_baseline(letters, dir / "baseline", false);
  const double synced_seconds = run_baseline(letters, dir / "synced", true);
  fs::remove_all(dir);
  if (program_seconds <= 0 || plain_seconds <= 0 || synced_seconds <= 0 || letters.back().empty()) {
    std::fprintf(stderr, "letters_bench: a run failed\n");
    return 1;
  }
  const std::string size = std::to_string(letters.front().size()) + " bytes a letter";
  print_rate("remalot:", program_seconds, size.c_str());
  print_rate("baseline:", plain_seconds, "same bytes, same files, nothing synced");
  print_rate("synced baseline:", synced_seconds, "each file and the directory synced");
  std::printf("ratio:            %.2f of the synced baseline's rate (target: at least 0.50)\n",
              synced_seconds / program_seconds);
  return 0;
}
