// SPDX-License-Identifier: GPL-3.0-or-later
// The console on the SDL platform, in a real window on an Xvfb display,
// typed into with real X key events (xdotool) and looked at through the X
// server. Every wait is bounded; nothing is measured in time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "config/configuration.h"
#include "tests/support/temp_dir.h"

// Starts a probe program for each test, sends it keys through helper processes and compares the
// lines it prints, its exit code, its recorded sound and a picture of its window with what is
// expected. Child runs one process and reads its output against a deadline, while Display holds
// the X server that the suite's tests share. A test must see start_probe succeed before it types,
// because that step writes the settings, learns the cell size, waits until the probe is ready and
// gives its window the focus. The environment handed to the processes points display, settings and
// sound at the test's own server and directory.
extern char** environ;

namespace zorave {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kBin = ZORAVE_BIN_DIR;
// An upper limit, not a delay: each wait returns as soon as what it waits for has happened.
constexpr auto kPatience = 20s;

// Searches the directories of PATH in order and gives the full path of the first match, which
// posix_spawn needs because it does no search itself. An unset PATH finds nothing.
std::optional<std::string> find_program(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string full = dir + "/" + name;
    if (::access(full.c_str(), X_OK) == 0) return full;
  }
  return std::nullopt;
}

// A child process with its standard output in a pipe.
class Child {
 public:
  // Expects a full path in `argv[0]`. A failure leaves `pid_` at -1, which callers see through
  // started().
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& extra_env) {
    int ends[2];
    // Both ends close by themselves when the child starts its program; the copy that becomes
    // standard output does not inherit the flag and stays open.
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    // The extra settings go before the inherited ones, so a lookup that takes the first match
    // finds them even if the same name occurs twice.
    std::vector<std::string> env_strings = extra_env;
    for (char** e = environ; *e != nullptr; ++e) env_strings.emplace_back(*e);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The pointers refer into `env_strings`, so they are taken only once that list is complete;
    // adding to it later could move the strings.
    std::vector<char*> env;
    for (std::string& e : env_strings) env.push_back(e.data());
    env.push_back(nullptr);
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), env.data()) != 0) pid_ = -1;
    // The parent then closes its own write end; while that stayed open, read_line would never see
    // the end of the output after the child's exit.
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    out_ = ends[0];
  }
  ~Child() {
    // A child already collected by wait_exit is left alone, since its process number may belong to
    // another process by then. One still running is killed and collected, so no zombie stays
    // behind.
    if (pid_ > 0 && !exit_code_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }

  // The next line of output, or nothing when none came in time.
  std::optional<std::string> read_line(std::chrono::milliseconds patience = kPatience) {
    // The end is fixed once, so output that arrives in small pieces does not lengthen the wait.
    const auto end = Clock::now() + patience;
    for (;;) {
      // Buffered output is looked at before the time, so a line already read is returned even when
      // the patience is used up.
      const size_t newline = pending_.find('\n');
      if (newline != std::string::npos) {
        std::string line = pending_.substr(0, newline);
        pending_.erase(0, newline + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd fd{out_, POLLIN, 0};
      // A timeout or an interrupted call goes back to the top, where the remaining time decides.
      if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
      char bytes[512];
      const ssize_t got = ::read(out_, bytes, sizeof bytes);
      // At the end of the output an unfinished last line is not returned.
      if (got <= 0) return std::nullopt;
      // One read can bring several lines; what follows the first stays here for the next calls.
      pending_.append(bytes, static_cast<size_t>(got));
    }
  }

  // The exit code, or nothing when the child did not end in time.
  std::optional<int> wait_exit(std::chrono::milliseconds patience = kPatience) {
    const auto end = Clock::now() + patience;
    // The code is kept once known, so a second call returns it without waiting.
    while (!exit_code_ && Clock::now() < end) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        // A death by signal is given as 128 plus the signal's number, as shells do: SIGKILL,
        // number 9, gives 137.
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      } else {
        std::this_thread::sleep_for(10ms);
      }
    }
    return exit_code_;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string pending_;
  std::optional<int> exit_code_;
};

// An Xvfb display of its own for the whole suite.
class Display {
 public:
  Display() {
    const auto xvfb = find_program("Xvfb");
    // The name stays empty on this and the later failures, and SetUp turns that into a failed
    // test.
    if (!xvfb) return;
    int ends[2];
    // Made without the close-on-exec flag, unlike the pipe in Child, because the server has to
    // inherit the write end under the number given to it.
    if (::pipe(ends) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string fd = std::to_string(ends[1]);
    // With -displayfd the server picks a free display itself and writes its number to this
    // descriptor once it accepts connections, so no number has to be guessed.
    std::vector<std::string> argv = {*xvfb, "-displayfd",   fd,          "-screen",
                                     "0",   "1280x1024x24", "-nolisten", "tcp"};
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    std::string number;
    pollfd poll_fd{ends[0], POLLIN, 0};
    const auto end = Clock::now() + kPatience;
    while (pid_ > 0 && Clock::now() < end && number.find('\n') == std::string::npos) {
      // Short waits let the loop look at the deadline again; a server that dies closes its end,
      // and the failed read below stops the loop.
      if (::poll(&poll_fd, 1, 200) <= 0) continue;
      char c = 0;
      if (::read(ends[0], &c, 1) != 1) break;
      number += c;
    }
    ::close(ends[0]);
    // The line end shows that the number is complete. The output 99 and a line end gives the name
    // :99.
    if (const size_t line_end = number.find('\n'); line_end != std::string::npos) {
      name_ = std::string(":").append(number, 0, line_end);
    }
  }
  ~Display() {
    // The server is asked to end, not killed, so it can clean up after itself; waiting then
    // collects it.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// Gives each test its own directory and probe, while the X server is started once and shared by
// the suite.
class SdlConsoleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Missing tools leave the pointer null, which skips the tests; a server that is there but
    // fails to start makes them fail instead.
    if (find_program("Xvfb") && find_program("xdotool")) display_ = new Display();
  }
  static void TearDownTestSuite() {
    delete display_;
    display_ = nullptr;
  }
  void SetUp() override {
    if (display_ == nullptr) GTEST_SKIP() << "Xvfb and xdotool are needed";
    ASSERT_FALSE(display_->name().empty()) << "Xvfb did not start";
  }

  std::vector<std::string> environment() const {
    // The session bus library keeps a block to the end of the process, which
    // a leak checker would count against the program.
    const std::string suppressions = directory_.write("leaks.supp", "leak:libdbus-1.so\n");
    // The disk driver writes the sound to a file instead of a device, which is where the tests
    // look for the tones. The system directory is the one that start_probe writes the settings to.
    return {"DISPLAY=" + display_->name(), "ZORAVE_SYSDIR=" + directory_.path(),
            "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + directory_ / "audio.raw",
            "LSAN_OPTIONS=suppressions=" + suppressions};
  }

  // Starts the probe and waits for its window; false when it never came.
  bool start_probe(const std::string& mode, const std::string& settings) {
    // Written before the probe is started, so that the settings are there when it looks for them.
    directory_.write(config::kSettingsFileName, settings);
    // Assigning a new child destroys the one before it, which is killed if it still runs; a test
    // can therefore start the probe twice.
    probe_ = std::make_unique<Child>(std::vector<std::string>{kBin + "/sdl_keys_probe", mode},
                                     environment());
    if (!probe_->started()) return false;
    // The probe speaks first: a line with the cell size, then the line that says it is ready.
    // Another order or a missing line fails the start.
    const std::optional<std::string> cell = probe_->read_line();
    if (!cell || std::sscanf(cell->c_str(), "cell %d %d", &cell_width_, &cell_height_) != 2) {
      return false;
    }
    if (probe_->read_line() != "ready") return false;
    // With --sync the search waits until a window of that name exists, then prints its id, which
    // later commands use.
    Child search({*find_program("xdotool"), "search", "--sync", "--name", "sdl_keys_probe"},
                 environment());
    const std::optional<std::string> id = search.read_line();
    if (!id || search.wait_exit() != 0) return false;
    window_ = *id;
    // The display has no window manager to hand out the focus, and typed keys go to the window
    // that has it.
    return run_tool({"xdotool", "windowfocus", "--sync", window_}) == 0;
  }

  // Gives the tool's exit code, or -1 when it was not found or did not end in time; a real exit
  // code is never negative. A name that starts with a slash is used as it is.
  int run_tool(std::vector<std::string> argv) {
    const auto program =
        argv[0][0] == '/' ? std::optional<std::string>(argv[0]) : find_program(argv[0]);
    if (!program) return -1;
    argv[0] = *program;
    Child tool(argv, environment());
    return tool.wait_exit().value_or(-1);
  }

  // A result of 0 says that the keys were sent, not that the probe has handled them; tests learn
  // that from its lines.
  int type(const std::vector<std::string>& keys) {
    std::vector<std::string> argv = {"xdotool", "key", "--delay", "20"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    return run_tool(argv);
  }

  // The Escape line, 27, is kept as the last entry. If it never comes, the loop ends at the
  // timeout or at the end of the output, and the short list fails the comparison.
  std::vector<std::string> lines_until_escape() {
    std::vector<std::string> lines;
    while (const auto line = probe_->read_line()) {
      lines.push_back(*line);
      if (*line == "27") break;
    }
    return lines;
  }

  static Display* display_;
  // Declared before `probe_`, so the probe is ended before the directory with its files goes away.
  testing::TempDir directory_;
  std::unique_ptr<Child> probe_;
  std::string window_;
  int cell_width_ = 0;
  int cell_height_ = 0;
};

Display* SdlConsoleTest::display_ = nullptr;

// Whether 16-bit audio holds both levels of the braille tones' square wave.
bool has_square_wave(const std::string& audio) {
  bool low = false;
  bool high = false;
  // An odd last byte is ignored, and empty audio gives false.
  for (size_t k = 0; k + 1 < audio.size(); k += 2) {
    // The low byte comes first. The casts to unsigned keep a byte above 127 from spreading its
    // sign into the other half.
    const auto sample = static_cast<int16_t>(static_cast<uint8_t>(audio[k]) |
                                             (static_cast<uint8_t>(audio[k + 1]) << 8));
    // The match is exact: the levels are -8192 and 8192, and both must occur somewhere.
    low = low || sample == -32 * 256;
    high = high || sample == 32 * 256;
  }
  return low && high;
}

TEST_F(SdlConsoleTest, KeysReachTheQueueWithTheirCodes) {
  ASSERT_TRUE(start_probe("keys", "[BRAILLE]\nMODO=0\n"));
  ASSERT_EQ(type({"a",       "shift+b",     "ctrl+a",         "F1",
                  "ctrl+F1", "shift+F1",    "shift+Insert",   "ctrl+Insert",
                  "Insert",  "ctrl+Return", "ctrl+BackSpace", "Return",
                  "ctrl+c",  "Tab",         "ctrl+alt+x",     "ctrl+alt+1",
                  "alt+x",   "alt+Left",    "ctrl+Home",      "Escape"}),
            0);
  // Twenty combinations give nineteen lines, because plain Alt+X prints none while Ctrl+Alt+X
  // gives 0 45. Keys without a character print a 0 and then a second number; F1 gives the same
  // pair with and without Shift.
  const std::vector<std::string> expected = {
      "97",  "66", "1", "0 59", "0 94", "0 59",  "0 254", "0 255", "0 82", "10",
      "127", "13", "3", "9",    "0 45", "0 120", "0 75",  "0 119", "27"};
  EXPECT_EQ(lines_until_escape(), expected);
  EXPECT_EQ(probe_->wait_exit(), 0);
}

// The X server's standard keyboard map makes Ctrl+Alt with a function key
// a switch of virtual consoles, which no program receives; the second
// combinations arrive as those keys (Ctrl+Alt+F9 gives the Ctrl+F9 code).
TEST_F(SdlConsoleTest, SecondCombinationsReachTheProgramUnderX) {
  ASSERT_TRUE(start_probe("keys", "[BRAILLE]\nMODO=0\n"));
  ASSERT_EQ(type({"ctrl+alt+F9", "shift+alt+F9", "a", "shift+alt+F11"}), 0);
  // Escape goes after the braille mode's tones, which take the keys typed
  // while they sound as chords.
  EXPECT_EQ(probe_->read_line(), "0 102");
  // This line follows the first directly, so Shift+Alt+F9 printed nothing; nor does Shift+Alt+F11
  // put a line before the Escape below.
  EXPECT_EQ(probe_->read_line(), "97");
  ASSERT_EQ(type({"Escape"}), 0);
  EXPECT_EQ(probe_->read_line(), "27");
  EXPECT_EQ(probe_->wait_exit(), 0);
  EXPECT_TRUE(has_square_wave(testing::read_file(directory_ / "audio.raw")));
}

// A screen reader reads the title aloud: it is the program's name, not the
// path of its file.
TEST_F(SdlConsoleTest, TheTitleIsTheProgramsName) {
  ASSERT_TRUE(start_probe("keys", ""));
  // Run as a Child of its own, since run_tool gives back only the exit code and not what was
  // printed.
  Child name({*find_program("xdotool"), "getwindowname", window_}, environment());
  EXPECT_EQ(name.read_line(), "sdl_keys_probe");
  EXPECT_EQ(name.wait_exit(), 0);
  ASSERT_EQ(type({"Escape"}), 0);
  EXPECT_EQ(probe_->wait_exit(), 0);
}

TEST_F(SdlConsoleTest, BrailleChordsTypeCells) {
  ASSERT_TRUE(start_probe("keys", "[BRAILLE]\nMODO=1\n"));
  // Both keys are down before either is released, which makes them one chord and gives the single
  // code 98. Space with f then gives 1, and the lone a gives 32.
  ASSERT_EQ(run_tool({"xdotool", "keydown", "f", "keydown", "d", "keyup", "f", "keyup", "d"}), 0);
  ASSERT_EQ(
      run_tool({"xdotool", "keydown", "space", "keydown", "f", "keyup", "f", "keyup", "space"}), 0);
  ASSERT_EQ(type({"a", "Escape"}), 0);
  EXPECT_EQ(lines_until_escape(), (std::vector<std::string>{"98", "1", "32", "27"}));
  // The sound file is read only after the probe has ended, so that nothing is still being written
  // to it.
  EXPECT_EQ(probe_->wait_exit(), 0);
  // The mode's tones went to the audio device.
  EXPECT_TRUE(has_square_wave(testing::read_file(directory_ / "audio.raw")));
}

struct Image {
  int width = 0;
  int height = 0;
  std::string rgb;
  uint32_t at(int x, int y) const {
    const size_t k = static_cast<size_t>(y * width + x) * 3;
    return (uint32_t{static_cast<uint8_t>(rgb[k])} << 16) |
           (uint32_t{static_cast<uint8_t>(rgb[k + 1])} << 8) | static_cast<uint8_t>(rgb[k + 2]);
  }
  // The colours in a cell, counted: glyph pixels are the text colour where
  // fully covered, the background elsewhere, blends between.
  std::set<uint32_t> colours_in(int column, int row) const {
    std::set<uint32_t> seen;
    for (int y = row * cell_height; y < (row + 1) * cell_height; ++y) {
      for (int x = column * cell_width; x < (column + 1) * cell_width; ++x) seen.insert(at(x, y));
    }
    return seen;
  }
  int cell_width = 0;
  int cell_height = 0;
};

// A header that can't be read or too few pixels give an empty image, whose width of 0 then fails
// the test's size check.
Image read_ppm(const std::string& path) {
  const std::string bytes = testing::read_file(path);
  Image image;
  int max = 0;
  int used = 0;
  // The last conversion stores how many bytes the header took and is not counted in the result,
  // hence 3 for four values.
  if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &image.width, &image.height, &max, &used) != 3) {
    return {};
  }
  // Exactly one blank byte separates the header from the pixels. It is skipped by count, since a
  // pixel byte may itself look like a blank.
  image.rgb = bytes.substr(static_cast<size_t>(used) + 1);
  if (image.rgb.size() < static_cast<size_t>(image.width * image.height * 3)) return {};
  return image;
}

TEST_F(SdlConsoleTest, TheWindowShowsTheCellsInTheirColours) {
  // Colour 1 shows as red; text yellow on black; 10 x 20 pixel cells.
  ASSERT_TRUE(start_probe("screen",
                          "[VIDEO]\nTABCORES=0,4\nCORLETRA=14\nCORFUNDO=0\n"
                          "LARGURALETRA=10\nALTURALETRA=20\nCANTOTELA=SS\n"));
  EXPECT_EQ(cell_width_, 10);
  EXPECT_GE(cell_height_, 20);
  const std::string shot = directory_ / "shot.ppm";
  ASSERT_EQ(run_tool({kBin + "/x11_window", "shot", window_, shot}), 0);
  Image image = read_ppm(shot);
  image.cell_width = cell_width_;
  image.cell_height = cell_height_;
  ASSERT_EQ(image.width, 80 * cell_width_);
  ASSERT_EQ(image.height, 25 * cell_height_);
  constexpr uint32_t kBlack = 0x000000;
  constexpr uint32_t kYellow = 0xFFFF00;
  constexpr uint32_t kRed = 0xFF0000;
  for (const auto& [column, row, background] : std::vector<std::tuple<int, int, uint32_t>>{
           {0, 0, kBlack}, {1, 0, kBlack}, {2, 1, kRed}, {3, 1, kRed}}) {
    const std::set<uint32_t> seen = image.colours_in(column, row);
    EXPECT_TRUE(seen.count(background) && seen.count(kYellow)) << column << "," << row;
  }
  EXPECT_EQ(image.colours_in(2, 0), std::set<uint32_t>{kBlack});
  EXPECT_EQ(image.colours_in(40, 1), std::set<uint32_t>{kRed});  // cleared to the end of the row
  EXPECT_EQ(image.colours_in(1, 1), std::set<uint32_t>{kBlack});
  EXPECT_EQ(image.colours_in(79, 24), std::set<uint32_t>{kBlack});
  ASSERT_EQ(type({"Escape"}), 0);
  EXPECT_EQ(probe_->wait_exit(), 0);
}

TEST_F(SdlConsoleTest, PixelCopyScrollingMovesEveryRowUp) {
  // Row 2 ("Cd" on red from column 3) becomes row 1 when the last row
  // scrolls; row 1's "AB" is gone and the last row is blank.
  ASSERT_TRUE(start_probe("scroll",
                          "[VIDEO]\nTABCORES=0,4\nCORLETRA=14\nCORFUNDO=0\n"
                          "LARGURALETRA=10\nALTURALETRA=20\nCANTOTELA=SS\nLENTO=S\n"));
  const std::string shot = directory_ / "shot.ppm";
  ASSERT_EQ(run_tool({kBin + "/x11_window", "shot", window_, shot}), 0);
  Image image = read_ppm(shot);
  image.cell_width = cell_width_;
  image.cell_height = cell_height_;
  ASSERT_EQ(image.height, 25 * cell_height_);
  constexpr uint32_t kBlack = 0x000000;
  constexpr uint32_t kYellow = 0xFFFF00;
  constexpr uint32_t kRed = 0xFF0000;
  EXPECT_EQ(image.colours_in(0, 0), std::set<uint32_t>{kBlack});
  const std::set<uint32_t> moved = image.colours_in(2, 0);
  EXPECT_TRUE(moved.count(kRed) && moved.count(kYellow));
  EXPECT_EQ(image.colours_in(40, 0), std::set<uint32_t>{kRed});
  EXPECT_EQ(image.colours_in(40, 1), std::set<uint32_t>{kBlack});
  EXPECT_EQ(image.colours_in(40, 24), std::set<uint32_t>{kBlack});
  ASSERT_EQ(type({"Escape"}), 0);
  EXPECT_EQ(probe_->wait_exit(), 0);
}

TEST_F(SdlConsoleTest, ClosingTheWindowEndsTheProgramWithZero) {
  ASSERT_TRUE(start_probe("keys", ""));
  // The helper acts on the window from outside, so the probe ends here without a key being typed.
  ASSERT_EQ(run_tool({kBin + "/x11_window", "close", window_}), 0);
  EXPECT_EQ(probe_->wait_exit(), 0);
}

TEST_F(SdlConsoleTest, AltF4EndsWithZeroAndCtrlBreakWith255) {
  ASSERT_TRUE(start_probe("keys", ""));
  ASSERT_EQ(type({"alt+F4"}), 0);
  EXPECT_EQ(probe_->wait_exit(), 0);
  // The first probe has already ended and been collected, so replacing it kills nothing.
  ASSERT_TRUE(start_probe("keys", ""));
  ASSERT_EQ(type({"ctrl+Pause"}), 0);
  EXPECT_EQ(probe_->wait_exit(), 255);
}

}  // namespace
}  // namespace zorave
