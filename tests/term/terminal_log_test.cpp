// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/term/terminal_mode.h"
#include "tests/support/temp_dir.h"

namespace zorave::platform {
namespace {

TEST(TerminalLogPath, FollowsTheStateDirectoryOfTheUser) {
  const struct {
    const char* state_home;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/s", "/h", "/s/zorave/zrfala.log"},
      {nullptr, "/h", "/h/.local/state/zorave/zrfala.log"},
      {"", "/h", "/h/.local/state/zorave/zrfala.log"},
      // A relative state directory is ignored, as the desktop's rules say.
      {"state", "/h", "/h/.local/state/zorave/zrfala.log"},
      {nullptr, nullptr, ""},
      {nullptr, "relative", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(terminal_log_path(c.state_home, c.home, "zrfala"), c.expected)
        << (c.state_home ? c.state_home : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

// A terminal of our own: the far end of a pseudo-terminal, read here.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ >= 0 && ::grantpt(master_) == 0 && ::unlockpt(master_) == 0) {
      name_ = ::ptsname(master_);
    }
  }
  ~PseudoTerminal() {
    if (master_ >= 0) ::close(master_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;
  bool ready() const { return !name_.empty(); }
  const std::string& name() const { return name_; }
  // What the terminal has shown so far.
  std::string shown() const {
    std::string text;
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
    char bytes[4096];
    for (ssize_t got; (got = ::read(master_, bytes, sizeof bytes)) > 0;) {
      text.append(bytes, static_cast<size_t>(got));
    }
    return text;
  }

 private:
  int master_ = -1;
  std::string name_;
};

// One run of a program in a child process whose standard error is the
// terminal: it turns the screen on once for each message, writes the
// message to standard error, and turns the screen off again.
void run_program(const PseudoTerminal& terminal, const std::string& log,
                 const std::vector<std::string>& messages) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int error = ::open(terminal.name().c_str(), O_RDWR | O_NOCTTY);
    const int nothing = ::open("/dev/null", O_RDWR);
    if (error < 0 || nothing < 0) ::_exit(2);
    ::dup2(nothing, STDIN_FILENO);
    ::dup2(nothing, STDOUT_FILENO);
    ::dup2(error, STDERR_FILENO);
    {
      TerminalMode mode(log);
      for (const std::string& message : messages) {
        mode.enter_screen();
        if (::write(STDERR_FILENO, message.data(), message.size()) < 0) ::_exit(3);
        mode.leave_screen();
      }
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

class TerminalLog : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(terminal_.ready()); }
  testing::TempDir dir_;
  PseudoTerminal terminal_;
};

TEST_F(TerminalLog, KeepsEverythingTheLatestRunWroteAndNothingOfEarlierRuns) {
  const std::string log = dir_ / "state/zorave/zrfala.log";
  run_program(terminal_, log, {"first run\n"});
  EXPECT_EQ(testing::read_file(log), "first run\n");
  // Every screen of one run adds to the log.
  run_program(terminal_, log, {"second run\n", "", "its second screen\n"});
  EXPECT_EQ(testing::read_file(log), "second run\nits second screen\n");
  const std::string shown = terminal_.shown();
  const std::string notice = "messages written while the screen was on are in " + log;
  // Named after each screen that wrote something: once by the first run,
  // twice by the second.
  size_t notices = 0;
  for (size_t at = shown.find(notice); at != std::string::npos; at = shown.find(notice, at + 1)) {
    ++notices;
  }
  EXPECT_EQ(notices, 3u) << shown;
  // A run that writes nothing leaves an empty log.
  run_program(terminal_, log, {""});
  EXPECT_EQ(testing::read_file(log), "");
}

TEST_F(TerminalLog, ARunDropsNothingOfAnotherWritingToTheLogAtTheSameTime) {
  const std::string log = dir_ / "zrfala.log";
  run_program(terminal_, log, {"still running\n"});
  // The other run's screen is on: it holds the log as a run does.
  const int other = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::flock(other, LOCK_SH), 0);
  run_program(terminal_, log, {"started meanwhile\n"});
  ::close(other);
  EXPECT_EQ(testing::read_file(log), "still running\nstarted meanwhile\n");
}

}  // namespace
}  // namespace zorave::platform
