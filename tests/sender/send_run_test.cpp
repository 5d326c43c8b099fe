// SPDX-License-Identifier: GPL-3.0-or-later
// The pass over the outbox with a way out and a clock of the test's own:
// the waits between tries, the letter given up, the pace of a limit, and a
// way out that fails midway.
#include "sender/send_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace zorave::sender {
namespace {

// The recipient goes into both the envelope line and the To header. ScriptedTransport picks its
// answer by the recipient's first letters, so a test chooses the outcome of a letter by its
// address.
std::string letter(const std::string& recipient) {
  return "MAIL FROM:<a@b.br>\r\nRCPT TO:<" + recipient +
         ">\r\nDATA\r\nDate: 5 Mar 2009 9:7:3\r\nFrom: <a@b.br>\r\nTo: <" + recipient +
         ">\r\nSubject: x\r\n\r\ntexto\r\n.\r\n";
}

// Each delivery is recorded before the answer is chosen, so `delivered` counts failed tries as
// well. A recipient that begins with "espera" is told to wait. One that begins with "cai" also
// gets kTryAgain, but with the last field true, which makes the pass stop there. Other recipients
// are accepted.
class ScriptedTransport : public Transport {
 public:
  std::string open() override { return {}; }
  Delivery deliver(std::string_view, std::string_view recipient, std::string_view) override {
    delivered.emplace_back(recipient);
    if (recipient.starts_with("espera")) return {Verdict::kTryAgain, "451 later", false};
    if (recipient.starts_with("cai")) return {Verdict::kTryAgain, "connection lost", true};
    return {Verdict::kAccepted, "", false};
  }
  std::vector<std::string> delivered;
};

// Both readings come from the one counter `ms`, and a sleep moves it on at once, so an hour of
// waits costs no real time. The lengths asked for stay in `slept`, in order.
class TestClock : public SendClock {
 public:
  int64_t seconds_since_1970() override { return static_cast<int64_t>(ms / 1000); }
  uint64_t elapsed_ms() override { return ms; }
  void sleep_ms(uint64_t milliseconds) override {
    ms += milliseconds;
    slept.push_back(milliseconds);
  }
  // A whole number of seconds (1,000,000), so the division in seconds_since_1970 drops nothing at
  // the start.
  uint64_t ms = 1'000'000'000;
  std::vector<uint64_t> slept;
};

// `dir` has to stay the first member, since the initializer of `outbox` uses it. Members are built
// before the constructor's body, so the Outbox gets its path before the directory exists.
struct Pass {
  testing::TempDir dir;
  Outbox outbox{dir / "saida"};
  ScriptedTransport transport;
  TestClock clock;
  RunObserver observer;
  RunSettings settings;

  Pass() {
    dir.make_directory("saida");
    settings.sent_directory = dir / "enviadas";
    settings.returned_directory = dir / "devolvidas";
    settings.first_retry_wait = 60;
  }
  // Builds a new SendRun for each pass, so nothing held inside that object reaches the next pass.
  RunReport run() { return SendRun(outbox, transport, clock, observer, settings).run_pass(); }
};

// Tries fall at 0, 60, 180, 420, 900, 1860 and 3780 seconds. The seventh is the first one past the
// 3600 of give_up_after, and there the letter is returned.
TEST(SendRun, ALetterToldToWaitIsTriedAgainAfterDoublingWaitsAndGivenUpAtLast) {
  Pass pass;
  pass.settings.give_up_after = 3600;
  pass.dir.write("saida/1.CPR", letter("espera@b.br"));
  RunReport report = pass.run();
  EXPECT_EQ(report.waiting, 1u);
  EXPECT_EQ(report.next_try, pass.clock.seconds_since_1970() + 60);
  std::vector<int64_t> waits;
  // The bound of 10 ends the loop even if the letter is never given up.
  for (int k = 0; k < 10 && report.returned == 0; ++k) {
    // Before its time it is not tried.
    pass.clock.sleep_ms(1000);
    const size_t tries = pass.transport.delivered.size();
    EXPECT_EQ(pass.run().waiting, 1u);
    EXPECT_EQ(pass.transport.delivered.size(), tries);
    // Sets the clock to the very second of the next try, which also absorbs the second slept
    // above.
    pass.clock.ms = static_cast<uint64_t>(report.next_try) * 1000;
    const int64_t now = pass.clock.seconds_since_1970();
    report = pass.run();
    // The pass that returns the letter leaves next_try at 0, so it adds no wait and the list ends
    // at 1920.
    if (report.next_try != 0) waits.push_back(report.next_try - now);
  }
  EXPECT_EQ(waits, (std::vector<int64_t>{120, 240, 480, 960, 1920}));
  EXPECT_EQ(report.returned, 1u);
  EXPECT_TRUE(testing::read_file(pass.dir / "devolvidas/1.CPR.txt")
                  .starts_with("The letter 1.CPR was not sent: it could not be sent in 7 tries"));
}

TEST(SendRun, ALimitOfLettersAMinuteSetsThePace) {
  Pass pass;
  pass.settings.letters_per_minute = 20;
  for (int k = 1; k <= 4; ++k) pass.dir.write("saida/" + std::to_string(k) + ".CPR", letter("a@b"));
  EXPECT_EQ(pass.run().sent, 4u);
  // 60,000 ms / 20 letters = 3000 ms a letter. Four letters have three gaps, with no wait before
  // the first or after the last. The test's clock stands still during a delivery, so each gap is
  // slept in full.
  EXPECT_EQ(pass.clock.slept, (std::vector<uint64_t>{3000, 3000, 3000}));
}

TEST(SendRun, AWayOutThatFailsStopsThePassAndLeavesTheRest) {
  Pass pass;
  pass.dir.write("saida/1.CPR", letter("a@b"));
  pass.dir.write("saida/2.CPR", letter("cai@b"));
  pass.dir.write("saida/3.CPR", letter("c@b"));
  const RunReport report = pass.run();
  EXPECT_EQ(report.failure, "connection lost");
  EXPECT_EQ(report.sent, 1u);
  // Counts the letter whose delivery failed and 3.CPR, which was not handed to the transport at
  // all.
  EXPECT_EQ(report.waiting, 2u);
  EXPECT_EQ(pass.transport.delivered, (std::vector<std::string>{"a@b", "cai@b"}));
  EXPECT_EQ(pass.outbox.letters(), (std::vector<std::string>{"2.CPR", "3.CPR"}));
}

}  // namespace
}  // namespace zorave::sender
