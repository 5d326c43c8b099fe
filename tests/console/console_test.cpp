// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/console.h"

#include <gtest/gtest.h>

#include "console/line_input.h"
#include "platform/virtual/virtual_platform.h"

namespace zorave::console {
namespace {

using platform::Message;
using platform::MessageType;
using platform::ProgramEnded;

// A console on the virtual platform, typed into by a key script.
class ConsoleTest : public ::testing::Test {
 protected:
  // Replaces the platform and console with new ones, so a test can call it again after its program
  // has ended. A script that does not parse fails the test here, before either is built.
  void start(const std::string& script) {
    platform::VirtualOptions options;
    platform::KeyScriptError error;
    ASSERT_TRUE(platform::parse_key_script(script, options.keys, error)) << error.text;
    // Makes the end of the program arrive as a ProgramEnded exception, which end_code() catches.
    options.throw_at_end = true;
    // Half a second before midnight at the end of a leap day, for the date test.
    options.start = platform::DateTime{2020, 2, 29, 6, 23, 59, 59, 500};
    platform_ = std::make_unique<platform::VirtualPlatform>(std::move(options));
    console_ = std::make_unique<Console>(platform_->platform());
  }
  // Gives the exit code with which the body ends the program. A body that simply returns is
  // recorded as a failure, and -1 matches none of the expected codes.
  int end_code(const std::function<void()>& body) {
    try {
      body();
    } catch (const ProgramEnded& ended) {
      return ended.exit_code;
    }
    ADD_FAILURE() << "the program did not end";
    return -1;
  }
  // Rows count from 1: r - 1 line breaks are skipped, and the text up to the next one is returned
  // without it.
  std::string row(int r) {
    std::string text = platform_->window().dump_text();
    size_t start = 0;
    for (int k = 1; k < r; ++k) start = text.find('\n', start) + 1;
    return text.substr(start, text.find('\n', start) - start);
  }

  std::unique_ptr<platform::VirtualPlatform> platform_;
  // Declared after the platform it uses, so it is destroyed before it.
  std::unique_ptr<Console> console_;
};

TEST_F(ConsoleTest, PlainLineInputEchoesAndRefusesPastItsCapacity) {
  start(std::string(130, 'a') + "{Backspace}{F1}{Enter}");
  std::string line;
  // The capacity of 128 includes the final "\r\n", so the last 4 of the 130 letters are refused.
  // After Backspace 125 are left, and ";" and the line end bring the length back to 128.
  const size_t length = console_->plain_line_input(line, 128);
  // 126 characters fit; Backspace drops one, F1's code byte types ";".
  EXPECT_EQ(line, std::string(125, 'a') + ";\r\n");
  EXPECT_EQ(length, 128u);
  // The 126 characters on screen wrap at column 80: 80 on the first row and 46 on the second.
  // Enter then moves to row 3.
  EXPECT_EQ(row(1), std::string(80, 'a'));
  EXPECT_EQ(row(2), std::string(45, 'a') + ";");
  EXPECT_EQ(console_->current_row(), 3);
}

TEST_F(ConsoleTest, ReadALineEndsWithEnterOrEscape) {
  // Escape discards "meio" and gives an empty line. In the third line Left adds no character, and
  // the "a" is gone before "b" is typed.
  start("lista.txt{Enter}meio{Esc}a{Left}{Backspace}b{Enter}");
  EXPECT_EQ(read_a_line(*console_), "lista.txt");
  EXPECT_EQ(read_a_line(*console_), "");
  EXPECT_EQ(read_a_line(*console_), "b");
}

TEST_F(ConsoleTest, UsedUpScriptClosesTheWindowWithExitCodeZero) {
  start("x");
  EXPECT_EQ(console_->read_key(), 'x');
  EXPECT_EQ(end_code([&] { console_->read_key(); }), 0);
  EXPECT_FALSE(platform_->window().created());
}

TEST_F(ConsoleTest, QuitAndCtrlBreakEndWith255) {
  start("{Ctrl+Break}");
  EXPECT_EQ(end_code([&] { console_->read_key(); }), 255);
  // The first program has ended, so the posted Quit needs a new console.
  start("");
  Message quit;
  quit.type = MessageType::Quit;
  platform_->events().post(quit);
  EXPECT_EQ(end_code([&] { console_->message_pump(); }), 255);
}

TEST_F(ConsoleTest, DestroyedWindowPostsQuit) {
  start("");
  // Moves the cursor to column 4, so that column 1 at the end shows it was put back.
  console_->write("abc");
  Message destroy;
  destroy.type = MessageType::Destroy;
  platform_->events().post(destroy);
  EXPECT_EQ(end_code([&] { console_->message_pump(); }), 255);
  EXPECT_EQ(console_->current_column(), 1);
}

TEST_F(ConsoleTest, CloseDrainsWaitingKeysFirst) {
  start("{Ctrl+C}{close}");
  console_->write("x");
  EXPECT_EQ(end_code([&] {
              // The delay lets the key and the close arrive before the reads. Two reads follow:
              // one for the waiting key and one to meet the end.
              console_->pumped_delay(10);
              console_->read_key();
              console_->read_key();
            }),
            0);
}

TEST_F(ConsoleTest, TimedKeysArriveDuringADelay) {
  start("{+500}a{+500}b");
  // Each delay in the script counts from the key before: "a" is due at 500 ms and "b" at 1000. At
  // 499 ms nothing has come yet.
  console_->pumped_delay(499);
  EXPECT_FALSE(console_->key_available());
  console_->pumped_delay(1);
  EXPECT_TRUE(console_->key_available());
  console_->pumped_delay(600);
  // Still two keys, because key_available() does not take one out. The clock shows 499 + 1 + 600
  // ms.
  EXPECT_EQ(console_->key_queue().count(), 2);
  EXPECT_EQ(platform_->clock().elapsed_ms(), 1100u);
}

TEST_F(ConsoleTest, DateAndTimeFollowTheVirtualClock) {
  start("");
  // Carries 23:59:59.500 on 29 February over to midnight on 1 March, and the day of the week from
  // 6 to 0.
  console_->pumped_delay(500);
  const platform::DateTime now = console_->get_date_time();
  EXPECT_EQ(now.year, 2020);
  EXPECT_EQ(now.month, 3);
  EXPECT_EQ(now.day, 1);
  EXPECT_EQ(now.day_of_week, 0);
  EXPECT_EQ(now.hour, 0);
  EXPECT_EQ(now.second, 0);
}

TEST_F(ConsoleTest, LongWritesArePumpedInPiecesAndScrollRepaints) {
  start("");
  for (int k = 1; k <= 30; ++k) console_->write_line("linha " + std::to_string(k));
  EXPECT_EQ(row(1), "linha 7");
  EXPECT_EQ(row(24), "linha 30");
  EXPECT_EQ(row(25), "");
  console_->write(std::string(300, 'z'));
  // 300 characters fill three rows of 80 and put 60 on the fourth, which leaves the cursor at
  // column 61.
  EXPECT_EQ(console_->current_column(), 300 - 240 + 1);
}

}  // namespace
}  // namespace zorave::console
