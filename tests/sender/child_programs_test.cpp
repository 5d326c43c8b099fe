// SPDX-License-Identifier: GPL-3.0-or-later
// Programs run with input, as the sendmail interface runs them: the input
// reaches them whole, what they say comes back, and a program that does
// not read its input or cannot start is told, never ending this one.
#include <gtest/gtest.h>

#include <string>

#include "platform/posix/posix_child_programs.h"
#include "sender/sendmail_transport.h"

namespace zorave {
namespace {

TEST(ChildPrograms, TheInputReachesTheProgramAndItsOutputComesBack) {
  platform::PosixChildPrograms programs;
  std::string input;
  for (int k = 0; k < 20000; ++k) input += "linha " + std::to_string(k) + "\n";
  const platform::ChildOutcome copied = programs.run({"cat"}, input);
  EXPECT_TRUE(copied.started && copied.exited);
  EXPECT_EQ(copied.exit_code, 0);
  EXPECT_EQ(copied.output, input.substr(0, 64 * 1024));

  // Arguments arrive as they are: no shell reads them.
  const platform::ChildOutcome said =
      programs.run({"/bin/sh", "-c", "echo \"$1\" >&2; exit 75", "sh", "a; rm -rf / $(x)"}, "");
  EXPECT_EQ(said.exit_code, 75);
  EXPECT_EQ(said.output, "a; rm -rf / $(x)\n");
}

TEST(ChildPrograms, AProgramThatReadsNothingOrCannotStartIsTold) {
  platform::PosixChildPrograms programs;
  const platform::ChildOutcome closed = programs.run({"true"}, std::string(1 << 20, 'x'));
  EXPECT_TRUE(closed.exited);
  EXPECT_EQ(closed.exit_code, 0);
  const platform::ChildOutcome missing = programs.run({"/nao/existe/sendmail"}, "x");
  EXPECT_FALSE(missing.started);
  EXPECT_EQ(missing.start_failure, "No such file or directory");
}

TEST(SendmailVerdict, TheExitCodeSaysWhatBecomesOfTheLetter) {
  struct Case {
    int exit_code;
    sender::Verdict verdict;
    bool way_out_failed;
  };
  for (const Case& c :
       {Case{0, sender::Verdict::kAccepted, false}, Case{75, sender::Verdict::kTryAgain, false},
        Case{67, sender::Verdict::kRefused, false}, Case{69, sender::Verdict::kRefused, false},
        Case{78, sender::Verdict::kTryAgain, true}}) {
    platform::ChildOutcome outcome;
    outcome.started = outcome.exited = true;
    outcome.exit_code = c.exit_code;
    outcome.output = "msmtp: said\n";
    const sender::Delivery delivery = sender::sendmail_verdict(outcome, "msmtp");
    EXPECT_EQ(delivery.verdict, c.verdict) << c.exit_code;
    EXPECT_EQ(delivery.way_out_failed, c.way_out_failed) << c.exit_code;
    if (c.exit_code != 0) {
      EXPECT_EQ(delivery.reply,
                "msmtp ended with " + std::to_string(c.exit_code) + ": msmtp: said");
    }
  }
  platform::ChildOutcome killed;
  killed.started = true;
  killed.signal = 9;
  EXPECT_TRUE(sender::sendmail_verdict(killed, "msmtp").way_out_failed);
}

}  // namespace
}  // namespace zorave
