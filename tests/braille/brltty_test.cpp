// SPDX-License-Identifier: GPL-3.0-or-later
// remalot shown on a real BRLTTY: BRLTTY's "tt" driver draws the display
// (a text row and a row of braille cells) on a tmux pane of its own, and
// its keys are typed there (the arrows are its panning and line keys);
// remalot runs in another pane's terminal. What remalot shows must be what
// a plain BrlAPI client showing the same line makes BRLTTY draw. Every
// wait polls with a generous limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#define BRLAPI_NO_DEPRECATED 1
#include <brlapi.h>

#include "platform/brlapi/brlapi_display.h"
#include "tests/support/installation.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace zorave {
namespace {

using testing::TempDir;
using namespace std::chrono_literals;

bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string directories = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= directories.size()) {
    const size_t end = std::min(directories.find(':', start), directories.size());
    if (::access((directories.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

// Starts a program with its output thrown away (or into `output`); its
// process id, or -1.
pid_t start(std::vector<std::string> words, int output = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output >= 0) {
    posix_spawn_file_actions_adddup2(&actions, output, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = -1;
  const int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? child : -1;
}

int finish(pid_t child) {
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool wait_until(const std::function<bool()>& condition) {
  for (int k = 0; k < 200; ++k) {
    if (condition()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return condition();
}

// A tmux server of its own: pane "display" is BRLTTY's terminal, pane "app"
// runs remalot.
class Panes {
 public:
  explicit Panes(const TempDir& dir) : socket_(dir / "tmux.sock") {
    started_ = tmux({"-f", "/dev/null", "new-session", "-d", "-s", "b", "-n", "display", "-x",
                     "100", "-y", "30", "sleep 600"}) == 0;
  }
  ~Panes() { tmux({"kill-server"}); }
  bool started() const { return started_; }

  int tmux(std::vector<std::string> words, std::string* output = nullptr) {
    words.insert(words.begin(), {"tmux", "-S", socket_});
    int ends[2] = {-1, -1};
    if (output != nullptr && ::pipe(ends) != 0) return -1;
    const pid_t child = start(std::move(words), ends[1]);
    if (output != nullptr) {
      ::close(ends[1]);
      char bytes[4096];
      ssize_t got = 0;
      while ((got = ::read(ends[0], bytes, sizeof bytes)) > 0) {
        output->append(bytes, static_cast<size_t>(got));
      }
      ::close(ends[0]);
    }
    return finish(child);
  }
  std::string terminal_of(const std::string& pane) {
    std::string name;
    tmux({"display-message", "-p", "-t", "b:" + pane, "#{pane_tty}"}, &name);
    return name.substr(0, name.find('\n'));
  }
  // The display as BRLTTY draws it: its text row and its row of cells.
  std::string display() {
    std::string shown;
    tmux({"capture-pane", "-p", "-t", "b:display"}, &shown);
    return shown;
  }
  void keys(const std::string& pane, const std::string& key) {
    tmux({"send-keys", "-t", "b:" + pane, key});
  }
  void text(const std::string& pane, const std::string& text) {
    tmux({"send-keys", "-t", "b:" + pane, "-l", text});
  }
  void run_in_new_pane(const std::string& name, const std::string& command) {
    tmux({"new-window", "-d", "-t", "b", "-n", name, command});
  }

 private:
  std::string socket_;
  bool started_ = false;
};

class BrlttyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!on_path("brltty")) GTEST_SKIP() << "brltty is not installed";
    ASSERT_TRUE(on_path("tmux"));
    ASSERT_TRUE(panes_.started());
    terminal_ = panes_.terminal_of("display");
    ASSERT_FALSE(terminal_.empty());
    start_brltty();
  }
  void TearDown() override { stop_brltty(); }

  // BrlAPI's port of this test, 4101 plus the offset: one of its own, so
  // that runs of several build trees at once do not meet.
  std::string host() const { return "127.0.0.1:" + std::to_string(offset_); }

  void start_brltty() {
    brltty_ = start({"brltty",
                     "-n",
                     "-q",
                     "-f",
                     "/dev/null",
                     "-b",
                     "tt",
                     "-d",
                     terminal_,
                     "-B",
                     "lines=1,columns=40",
                     "-x",
                     "no",
                     "-s",
                     "no",
                     "-M",
                     "10",
                     "-A",
                     "auth=none,host=" + host(),
                     "-U",
                     dir_ / "brltty",
                     "-P",
                     dir_ / "brltty.pid"});
    ASSERT_GT(brltty_, 0);
    ASSERT_TRUE(wait_until([&] { return platform::BrlapiDisplay::server_answers(host()); }));
  }
  void stop_brltty() {
    if (brltty_ <= 0) return;
    ::kill(brltty_, SIGTERM);
    finish(brltty_);
    brltty_ = -1;
  }

  // What BRLTTY draws for a plain client that writes `text` (the same
  // line, in Unicode) with the cursor on cell `cursor` (1-based; 0: none).
  std::string drawn_for(const std::wstring& text, int cursor) {
    const std::string server = host();
    const brlapi_connectionSettings_t settings{nullptr, server.c_str()};
    EXPECT_GE(brlapi_openConnection(&settings, nullptr), 0);
    EXPECT_GE(brlapi_enterTtyModeWithPath(nullptr, 0, nullptr), 0);
    const std::string before = panes_.display();
    EXPECT_EQ(brlapi_writeWText(cursor == 0 ? BRLAPI_CURSOR_OFF : cursor, text.c_str()), 0);
    EXPECT_TRUE(wait_until([&] { return panes_.display() != before; }));
    std::this_thread::sleep_for(200ms);
    const std::string drawn = panes_.display();
    brlapi_closeConnection();
    return drawn;
  }
  bool shows(const std::string& drawn) {
    return wait_until([&] { return panes_.display() == drawn; });
  }

  const int offset_ = 61 + static_cast<int>(getpid() % 400);
  TempDir dir_;
  Panes panes_{dir_};
  std::string terminal_;
  pid_t brltty_ = -1;
};

TEST_F(BrlttyTest, RemalotShowsWhatAPlainClientShowsTakesBrlttysKeysAndComesBack) {
  const std::string empty = drawn_for(L"", 1);
  const std::string prompt = drawn_for(L"Nome do arquivo com a lista de pessoas", 0);
  const std::string no_sender = drawn_for(L"Remetente n\u00E3o configurado", 0);
  const std::string typed = drawn_for(L"abc", 4);
  const std::string typed_more = drawn_for(L"abcd", 5);
  const std::string right_half = drawn_for(L"", 0);
  ASSERT_NE(prompt, no_sender);

  // The display's server is found by the settings' HOST, by default.
  testing::write_installation(dir_, "[BRAILLE]\nHOST=" + host() + "\n");
  panes_.run_in_new_pane(
      "app", "cd " + dir_.path() +
                 " && env -u BRLAPI_HOST -u DISPLAY ZORAVE_SYSDIR=" + dir_ / "sys" + " " +
                 ZORAVE_BIN_DIR + "/remalot --terminal --audio=none 2> errors; sleep 600");
  // After the first prompt: the empty line the answer is typed on.
  EXPECT_TRUE(shows(empty)) << panes_.display();
  // BRLTTY's line up key (the up arrow of its terminal) shows the prompt,
  // and the line above it, with its accented letter.
  panes_.keys("display", "Up");
  EXPECT_TRUE(shows(prompt)) << panes_.display();
  panes_.keys("display", "Up");
  EXPECT_TRUE(shows(no_sender)) << panes_.display();
  // Typing moves the cursor: the display follows it again.
  panes_.text("app", "abc");
  EXPECT_TRUE(shows(typed)) << panes_.display();
  // Panning right (the right arrow) shows the rest of the line.
  panes_.keys("display", "Right");
  EXPECT_TRUE(shows(right_half)) << panes_.display();

  // BRLTTY stops: the program goes on with speech alone, and shows its
  // line again when BRLTTY is back.
  stop_brltty();
  panes_.text("app", "d");
  std::this_thread::sleep_for(500ms);
  start_brltty();
  EXPECT_TRUE(shows(typed_more)) << panes_.display();
  panes_.keys("app", "Escape");
}

}  // namespace
}  // namespace zorave
