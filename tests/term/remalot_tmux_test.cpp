// SPDX-License-Identifier: GPL-3.0-or-later
// remalot in a real terminal: a tmux pane runs `remalot --terminal` with
// SDL's disk audio driver; keys are typed with send-keys and the screen is
// read with capture-pane. Every wait polls the screen with a generous limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "tests/support/installation.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace zorave {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;

// Runs a program with its standard output into `output` (when given);
// its exit code, or -1.
int run(std::vector<std::string> words, std::string* output = nullptr) {
  int ends[2];
  if (output != nullptr && ::pipe2(ends, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output != nullptr) posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (output != nullptr) {
    ::close(ends[1]);
    char bytes[4096];
    ssize_t got = 0;
    while (started == 0 && (got = ::read(ends[0], bytes, sizeof bytes)) > 0) {
      output->append(bytes, static_cast<size_t>(got));
    }
    ::close(ends[0]);
  }
  if (started != 0) return -1;
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// How the pane runs the program: its standard error into the file
// "errors", or on the pane's terminal; with these variables added.
struct PaneOptions {
  bool errors_to_file = true;
  std::vector<std::string> environment;
  std::vector<std::string> arguments;  // after --terminal
};

// A tmux server of its own with one pane of the given size running
// remalot from `dir`. The pane's shell notes the terminal settings before
// and after the program, and its exit code, then prints "ENDED".
class TmuxPane {
 public:
  TmuxPane(const TempDir& dir, int columns, int rows, PaneOptions options = {})
      : dir_(dir), socket_(dir / "tmux.sock") {
    const std::string wrapper = std::string("ulimit -c 0; stty -g > before; \"$@\"") +
                                (options.errors_to_file ? " 2> errors" : "") +
                                "; echo $? > code; stty -g > after; echo ENDED; exec sleep 600";
    std::vector<std::string> program = {"env",
                                        "-u",
                                        "DISPLAY",
                                        "-u",
                                        "WAYLAND_DISPLAY",
                                        "SDL_AUDIODRIVER=disk",
                                        "SDL_DISKAUDIOFILE=" + dir / "audio.raw",
                                        "ZORAVE_SYSDIR=" + dir / "sys"};
    program.insert(program.end(), options.environment.begin(), options.environment.end());
    program.insert(program.end(), {std::string(ZORAVE_BIN_DIR) + "/remalot", "--terminal"});
    program.insert(program.end(), options.arguments.begin(), options.arguments.end());
    std::vector<std::string> words = {"-f",          "/dev/null",
                                      "new-session", "-d",
                                      "-s",          "t",
                                      "-x",          std::to_string(columns),
                                      "-y",          std::to_string(rows),
                                      "-c",          dir.path(),
                                      "--",          "sh",
                                      "-c",          wrapper,
                                      "sh"};
    words.insert(words.end(), program.begin(), program.end());
    started_ = tmux(std::move(words)) == 0;
  }
  // The server goes with its pane; a program still running gets the
  // terminal's hang-up and should end. One that has not ended a few seconds
  // later is killed with its children: a sanitizer's leak check that the
  // hang-up catches half-way spins for ever, and would hold a core long
  // after the test.
  ~TmuxPane() {
    const pid_t running = program();
    tmux({"kill-server"});
    if (running > 0) end_if_left(running);
  }

  bool started() const { return started_; }
  int tmux(std::vector<std::string> words, std::string* output = nullptr) {
    words.insert(words.begin(), {"tmux", "-S", socket_});
    return run(std::move(words), output);
  }
  void keys(std::vector<std::string> names) {
    names.insert(names.begin(), {"send-keys", "-t", "t"});
    tmux(std::move(names));
  }
  void text(const std::string& utf8) { tmux({"send-keys", "-t", "t", "-l", utf8}); }
  std::string screen() {
    std::string shown;
    tmux({"capture-pane", "-p", "-t", "t"}, &shown);
    return shown;
  }
  // Waits until the screen shows `wanted` (or stops showing it).
  bool wait_for(const std::string& wanted, bool shown = true) {
    if (wait_until([&] { return (screen().find(wanted) != std::string::npos) == shown; })) {
      return true;
    }
    ADD_FAILURE() << "waited for \"" << wanted << "\"; the screen:\n" << screen();
    return false;
  }
  static bool wait_until(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < limit) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // The cursor's column and row, counted from 0.
  std::string cursor() {
    std::string place;
    tmux({"display-message", "-p", "-t", "t", "#{cursor_x} #{cursor_y}"}, &place);
    return place.substr(0, place.find('\n'));
  }
  // The program's process: the child of the pane's shell.
  pid_t program() {
    std::string pane;
    tmux({"display-message", "-p", "-t", "t", "#{pane_pid}"}, &pane);
    const std::string shell = pane.substr(0, pane.find('\n'));
    std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
    pid_t child = -1;
    children >> child;
    return child;
  }
  std::string exit_code() { return read_file(dir_ / "code"); }
  static void end_if_left(pid_t pid) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < limit) {
      if (::kill(pid, 0) != 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                           "/children");
    for (pid_t child = -1; children >> child;) ::kill(child, SIGKILL);
    ::kill(pid, SIGKILL);
  }
  bool terminal_restored() {
    return read_file(dir_ / "before") == read_file(dir_ / "after") &&
           !read_file(dir_ / "before").empty();
  }

 private:
  const TempDir& dir_;
  std::string socket_;
  bool started_ = false;
};

const char* const kListPrompt = "Nome do arquivo com a lista de pessoas";

std::string installation(const TempDir& dir, const std::string& settings = "") {
  dir.make_directory("saida");
  dir.write("lista.txt", "ana@exemplo.br\n\"Bia Lima\" <bia@exemplo.br>\n");
  dir.write("carta.txt", "Prezados,\nA reuni\xC3\xA3o \xC3\xA9 amanh\xC3\xA3.\n");
  return testing::write_installation(
      dir, "[MENSIVO]\nNOMEUSUARIO=Jos\xC3\xA9\nENDERUSUARIO=<sec@exemplo.br>\nDIRENVIA=" +
               dir / "saida" + "/\n" + settings);
}

TEST(RemalotInTmux, WritesTheLettersOfTheAnswersTyped) {
  TempDir dir;
  installation(dir);
  TmuxPane pane(dir, 80, 25);
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.wait_for(kListPrompt));
  EXPECT_NE(pane.screen().find("Preparador de cartas para lista de pessoas"), std::string::npos);
  // Alt+digits, the cursor keys, F1, Ctrl+F1 and an unknown sequence type
  // nothing; an Escape among them would have ended the answer. (The line
  // editor takes the modifiers of the last key message handled, so F1 is
  // not typed in the same batch as an Alt key after it.)
  // Left in an empty answer beeps: the sound goes to SDL's audio device
  // (the disk driver's file here).
  pane.keys({"Left"});
  EXPECT_TRUE(TmuxPane::wait_until([&] {
    std::error_code error;
    return fs::file_size(dir / "audio.raw", error) > 0 && !error;
  }));
  pane.keys({"lis", "M-1", "ta.tx"});
  ASSERT_TRUE(pane.wait_for("lista.tx"));
  pane.keys({"Left", "Left", "Home", "End", "t", "M-0"});
  pane.tmux({"send-keys", "-t", "t", "-H", "1b", "5b", "39", "39", "7e"});
  ASSERT_TRUE(pane.wait_for("lista.txt"));
  // The caret is the terminal's cursor, after the answer on row 4.
  EXPECT_TRUE(TmuxPane::wait_until([&] { return pane.cursor() == "9 3"; })) << pane.cursor();
  pane.keys({"Home", "F1", "C-F1", "Enter"});
  ASSERT_TRUE(pane.wait_for("Nome do arquivo a distribuir"));
  // Ctrl+C copies the answer (the byte 3 reaches the program), Ctrl+Y
  // blanks it and Ctrl+V pastes it back.
  pane.keys({"carta.txt"});
  ASSERT_TRUE(pane.wait_for("carta.txt"));
  pane.keys({"C-c", "C-y"});
  ASSERT_TRUE(pane.wait_for("carta.txt", false));
  pane.keys({"C-v"});
  ASSERT_TRUE(pane.wait_for("carta.txt"));
  pane.keys({"Enter"});
  ASSERT_TRUE(pane.wait_for("Assunto"));
  pane.text("Reuni\xC3\xA3o");
  ASSERT_TRUE(pane.wait_for("Reuni\xC3\xA3o"));
  pane.keys({"Enter"});
  ASSERT_TRUE(pane.wait_for("ENDED"));

  EXPECT_EQ(pane.exit_code(), "0\n");
  EXPECT_TRUE(pane.terminal_restored());
  const std::string first = read_file(dir / "saida/1.CPR");
  EXPECT_NE(first.find("RCPT TO:<ana@exemplo.br>\r\n"), std::string::npos) << first;
  EXPECT_NE(first.find("Subject: Reuni\xC3\xA3o\r\n"), std::string::npos) << first;
  EXPECT_NE(first.find("A reuni\xC3\xA3o \xC3\xA9 amanh\xC3\xA3.\r\n"), std::string::npos) << first;
  EXPECT_NE(read_file(dir / "saida/2.CPR").find("RCPT TO:<bia@exemplo.br>"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "saida/3.CPR"));
  // The program's screen was the alternate one: the shell's is back.
  EXPECT_EQ(pane.screen().find(kListPrompt), std::string::npos);
}

// The lines of the sound log that name `event`.
size_t logged(const TempDir& dir, const std::string& event) {
  const std::string log = read_file(dir / "sound.log");
  size_t count = 0;
  for (size_t at = log.find(" " + event + "\n"); at != std::string::npos;
       at = log.find(" " + event + "\n", at + 1)) {
    ++count;
  }
  return count;
}

// The keys a Linux desktop keeps for itself have second combinations, and
// the terminal has a key for Ctrl+Break.
TEST(RemalotInTmux, ScreenReviewBreakAndUntypableCharacters) {
  TempDir dir;
  installation(dir);
  TmuxPane pane(dir, 80, 25, {.environment = {}, .arguments = {"--sound-log", dir / "sound.log"}});
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.wait_for(kListPrompt));
  // Shift+Alt+F9 enters the screen review (one error beep) and Escape
  // leaves it (two more); the answer is still being typed.
  pane.keys({"S-M-F9"});
  ASSERT_TRUE(TmuxPane::wait_until([&] { return logged(dir, "beep") == 1; }));
  pane.keys({"Escape"});
  ASSERT_TRUE(TmuxPane::wait_until([&] { return logged(dir, "beep") == 3; }));
  pane.keys({"ab"});
  ASSERT_TRUE(pane.wait_for("ab"));
  EXPECT_NE(pane.screen().find(kListPrompt), std::string::npos);
  // A character outside the character set sounds the error beep.
  pane.text("\xF0\x9F\x98\x80");
  ASSERT_TRUE(TmuxPane::wait_until([&] { return logged(dir, "beep") == 4; }));
  pane.keys({"c"});
  ASSERT_TRUE(pane.wait_for("abc"));
  // Ctrl+] is Ctrl+Break: the program ends at once with 255.
  pane.keys({"C-]"});
  ASSERT_TRUE(pane.wait_for("ENDED"));
  EXPECT_EQ(pane.exit_code(), "255\n");
  EXPECT_TRUE(pane.terminal_restored());
}

TEST(RemalotInTmux, MessagesGoToTheLogWhileTheScreenIsOn) {
  TempDir dir;
  installation(dir);
  // No sound device can be opened: the program says so on standard error,
  // which is the pane's terminal.
  TmuxPane pane(dir, 80, 25,
                {.errors_to_file = false,
                 .environment = {"SDL_AUDIODRIVER=nonexistent", "XDG_STATE_HOME=" + dir / "state"},
                 .arguments = {"--sound-log", dir / "sounds.txt"}});
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.wait_for(kListPrompt));
  // Left in an empty answer beeps, which needs the device.
  pane.keys({"Left"});
  const std::string log = dir / "state/zorave/remalot.log";
  const std::string message = "remalot: no sound device: Audio target 'nonexistent' not available";
  ASSERT_TRUE(TmuxPane::wait_until([&] {
    return read_file(log).find(message) != std::string::npos;
  })) << read_file(log);
  pane.keys({"lista.txt", "Enter"});
  ASSERT_TRUE(pane.wait_for("Nome do arquivo a distribuir"));
  EXPECT_EQ(pane.screen().find("sound device"), std::string::npos) << pane.screen();
  pane.keys({"carta.txt", "Enter"});
  ASSERT_TRUE(pane.wait_for("Assunto"));
  pane.keys({"Enter"});
  ASSERT_TRUE(pane.wait_for("ENDED"));
  EXPECT_EQ(pane.exit_code(), "0\n");
  EXPECT_TRUE(pane.terminal_restored());
  // Said once, in the log; the shell's screen names the log.
  const std::string logged = read_file(log);
  EXPECT_EQ(logged.find(message, logged.find(message) + 1), std::string::npos) << logged;
  const std::string sounds = read_file(dir / "sounds.txt");
  const std::string heard = " audio none Audio target 'nonexistent' not available\n";
  EXPECT_NE(sounds.find(heard), std::string::npos) << sounds;
  EXPECT_EQ(sounds.find(heard, sounds.find(heard) + 1), std::string::npos) << sounds;
  std::string screen;  // with the lines the pane wrapped joined again
  pane.tmux({"capture-pane", "-p", "-J", "-t", "t"}, &screen);
  EXPECT_NE(screen.find("remalot: messages written while the screen was on are in " + log),
            std::string::npos)
      << screen;
  EXPECT_EQ(screen.find(message), std::string::npos) << screen;
}

TEST(RemalotInTmux, ASmallTerminalSaysSoUntilItGrows) {
  TempDir dir;
  installation(dir);
  TmuxPane pane(dir, 60, 20);
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.wait_for("Terminal de 60 x 20: a tela precisa de 80 x 25"));
  EXPECT_NE(pane.screen().find(kListPrompt), std::string::npos);
  pane.tmux({"resize-window", "-t", "t", "-x", "80", "-y", "25"});
  ASSERT_TRUE(pane.wait_for("Terminal de", false));
  EXPECT_NE(pane.screen().find(kListPrompt), std::string::npos);
}

TEST(RemalotInTmux, AHangUpEndsLikeAQuitAndBrailleIsRefused) {
  TempDir dir;
  installation(dir, "[BRAILLE]\nMODO=1\n");
  TmuxPane pane(dir, 80, 25);
  ASSERT_TRUE(pane.started());
  ASSERT_TRUE(pane.wait_for(kListPrompt));
  pane.keys({"C-M-F11", "ab"});
  ASSERT_TRUE(pane.wait_for("ab"));
  const pid_t program = pane.program();
  ASSERT_GT(program, 0);
  ::kill(program, SIGHUP);
  ASSERT_TRUE(pane.wait_for("ENDED"));
  EXPECT_EQ(pane.exit_code(), "255\n");
  EXPECT_TRUE(pane.terminal_restored());
  const std::string errors = read_file(dir / "errors");
  const std::string line = "braille modes are not available in a text terminal";
  EXPECT_NE(errors.find(line), std::string::npos) << errors;
  EXPECT_EQ(errors.find(line, errors.find(line) + 1), std::string::npos) << errors;
}

TEST(RemalotInTmux, SignalsAndCrashesPutTheTerminalBack) {
  for (const int signal_number : {SIGTERM, SIGINT, SIGSEGV}) {
    TempDir dir;
    installation(dir);
    TmuxPane pane(dir, 80, 25);
    ASSERT_TRUE(pane.started());
    ASSERT_TRUE(pane.wait_for(kListPrompt));
    const pid_t program = pane.program();
    ASSERT_GT(program, 0);
    ::kill(program, signal_number);
    ASSERT_TRUE(pane.wait_for("ENDED")) << signal_number;
    EXPECT_NE(pane.exit_code(), "0\n") << signal_number;
    EXPECT_TRUE(pane.terminal_restored()) << signal_number;
    EXPECT_EQ(pane.screen().find(kListPrompt), std::string::npos) << signal_number;
  }
}

}  // namespace
}  // namespace zorave
