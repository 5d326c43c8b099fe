// SPDX-License-Identifier: GPL-3.0-or-later
#include "sender/send_run.h"

#include <algorithm>

#include "sender/letter_file.h"
#include "sender/transit_message.h"

namespace zorave::sender {
namespace {

// Carries the letters of the outbox through one pass: run_pass opens the way out and claims them
// one by one, and send_letter reads, builds and delivers each, then files it by the verdict. One
// RunReport goes through all the steps and gathers the counts. True from send_letter means that
// the pass may go on, even when the letter was returned or left waiting; false ends it. A dry run
// neither opens the transport nor moves a letter. The pacing fields belong to the SendRun, so they
// carry over from one pass to the next.
int64_t retry_wait(int64_t first_wait, int tries) {
  int64_t wait = std::max<int64_t>(first_wait, 0);
  // With a first wait of 300 the tries give 300, 600, 1200, 2400, 4800 and 9600; the seventh
  // reaches 19200 and is cut to 14400. Stopping at the limit also keeps the doubling from
  // overflowing after many tries.
  for (int k = 1; k < tries && wait < kLongestRetryWait; ++k) wait *= 2;
  // A first wait above the limit is kept as it is: 20000 stays 20000 and does not shrink to 14400.
  return std::min(wait, std::max(first_wait, kLongestRetryWait));
}

std::string returned_note(const std::string& name, const std::string& reason) {
  return "The letter " + name + " was not sent: " + reason + "\n";
}

}  // namespace

RunReport SendRun::run_pass() {
  RunReport report;
  const std::vector<std::string> names = outbox_.letters();
  report.letters = names.size();
  observer_.starting(names.size());
  if (names.empty()) return report;
  if (!settings_.dry_run) {
    report.failure = transport_.open();
    if (!report.failure.empty()) {
      // No letter was tried, so all of them wait and none has a try counted against it.
      report.waiting = names.size();
      return report;
    }
  }
  size_t done = 0;
  for (const std::string& name : names) {
    observer_.progress(done++, names.size());
    std::string failure;
    // The claim lasts for one turn of the loop, so each letter is unlocked before the next is
    // taken.
    const std::unique_ptr<ClaimedLetter> letter = outbox_.claim(name, failure);
    if (letter == nullptr) {
      // Another sender has it, or has sent it already.
      if (failure.empty()) continue;
      observer_.waits(name, "it cannot be read: " + failure);
      ++report.waiting;
      continue;
    }
    if (!send_letter(*letter, report)) {
      // `done` already includes this letter, which send_letter has counted, so only those not
      // reached are added: a stop at the third of 10 adds 7.
      report.waiting += names.size() - done;
      break;
    }
  }
  observer_.progress(done, names.size());
  // The letters' new places last through a power failure once the pass is
  // over; a letter whose move was lost is sent again with its Message-ID.
  if (!settings_.dry_run) {
    // A move changes two directories, the one the letter left and the one it came to, so the
    // outbox is synced as well.
    for (const std::string& directory :
         {outbox_.directory(), settings_.sent_directory, settings_.returned_directory}) {
      sync_directory(directory);
    }
  }
  return report;
}

bool SendRun::send_letter(ClaimedLetter& letter, RunReport& report) {
  const LetterReading reading = read_letter(letter.bytes());
  if (!reading.ok()) {
    return_letter(letter, "this file is not a letter: " + reading.fault, report);
    return true;
  }
  TransitSettings transit;
  // The same id goes into the message and finds the retry state, so the state is tied to the very
  // letter being sent.
  transit.message_id = message_id(letter.name(), letter.bytes(), reading.letter.sender);
  // A dry run has not opened the transport, so it is not asked and 8-bit is assumed.
  transit.eight_bit = settings_.dry_run || transport_.eight_bit();
  const TransitMessage message = transit_message(reading.letter, transit);
  if (!message.fault.empty()) {
    return_letter(letter, "it cannot be sent as it is written: " + message.fault, report);
    return true;
  }
  const std::optional<RetryState> state = letter.retry_state(transit.message_id);
  const int64_t now = clock_.seconds_since_1970();
  // This comes before the check of the next try, so a dry run also counts letters whose wait is
  // not over.
  if (settings_.dry_run) {
    observer_.would_send(letter.name(), "from <" + reading.letter.sender + "> to <" +
                                            reading.letter.recipient + ">, " +
                                            std::to_string(message.text.size()) + " bytes");
    ++report.sent;
    return true;
  }
  // Too early for another try: the letter stays and its count of tries does not change.
  if (state && state->next_try > now) {
    count_waiting(state->next_try, report);
    return true;
  }
  // Paced only here, just before a delivery, so that letters returned or left waiting cost no
  // time.
  keep_the_pace();
  const Delivery delivery =
      transport_.deliver(reading.letter.sender, reading.letter.recipient, message.text);
  switch (delivery.verdict) {
    case Verdict::kAccepted:
      if (const std::string failure = letter.move_to(settings_.sent_directory, "");
          !failure.empty()) {
        // Left in the outbox it would go again and again: the run stops.
        report.failure = "the letter " + letter.name() + " was sent but cannot be moved to " +
                         settings_.sent_directory + ": " + failure;
        // The letter was accepted, so it counts as sent although it is still in the outbox.
        ++report.sent;
        return false;
      }
      ++report.sent;
      return true;
    case Verdict::kRefused:
      return_letter(letter, "the way out refused it: " + delivery.reply, report);
      return true;
    case Verdict::kTryAgain:
      break;
  }
  // The try is recorded before the way out is judged, so the letter that met the failure also gets
  // its next time.
  const bool go_on = wait_for_retry(letter, state.value_or(RetryState{}), transit.message_id,
                                    delivery.reply, report);
  if (delivery.way_out_failed) {
    report.failure = delivery.reply;
    return false;
  }
  return go_on;
}

bool SendRun::wait_for_retry(ClaimedLetter& letter, RetryState state, const std::string& id,
                             const std::string& reply, RunReport& report) {
  // The clock is read again because pacing and delivery may have taken a while since send_letter
  // read it.
  const int64_t now = clock_.seconds_since_1970();
  // Zero tries marks a fresh state; the time set now is kept through later tries and measures the
  // letter's age.
  if (state.tries == 0) state.first_try = now;
  ++state.tries;
  state.message_id = id;
  state.last_reply = reply;
  // With the default of 432000 seconds, a try that fails five days or more after the first one
  // returns the letter instead of planning another.
  if (now - state.first_try >= settings_.give_up_after) {
    return_letter(letter,
                  "it could not be sent in " + std::to_string(state.tries) +
                      " tries since its first; the last reply: " + reply,
                  report);
    return true;
  }
  state.next_try = now + retry_wait(settings_.first_retry_wait, state.tries);
  // A state that cannot be written does not stop the pass: the letter still waits, but the next
  // pass will not know of this try.
  if (const std::string failure = letter.keep_retry_state(state); !failure.empty()) {
    observer_.waits(letter.name(), "its tries cannot be counted: " + failure);
  }
  observer_.waits(letter.name(), reply);
  count_waiting(state.next_try, report);
  return true;
}

void SendRun::count_waiting(int64_t next_try, RunReport& report) {
  ++report.waiting;
  // Zero stands for no time yet, so the first one is taken as it is; after that the earliest wins,
  // so 900 and then 600 leaves 600.
  if (report.next_try == 0 || next_try < report.next_try) report.next_try = next_try;
}

void SendRun::return_letter(ClaimedLetter& letter, const std::string& reason, RunReport& report) {
  if (settings_.dry_run) {
    observer_.returned(letter.name(), reason);
    ++report.returned;
    return;
  }
  // The note gives the letter's name in the outbox, even when move_to has to store it under
  // another, such as "7-2.CPR".
  const std::string failure =
      letter.move_to(settings_.returned_directory, returned_note(letter.name(), reason));
  // A letter that cannot be moved is still in the outbox, so it counts as waiting and not as
  // returned.
  if (!failure.empty()) {
    observer_.waits(letter.name(), reason + "; and it cannot be moved to " +
                                       settings_.returned_directory + ": " + failure);
    ++report.waiting;
    return;
  }
  observer_.returned(letter.name(), reason);
  ++report.returned;
}

void SendRun::keep_the_pace() {
  if (settings_.letters_per_minute <= 0) return;
  // 40 letters a minute give a gap of 1500 ms; if 400 ms have passed since the last send, 1100 are
  // slept.
  const uint64_t gap = 60000 / static_cast<uint64_t>(settings_.letters_per_minute);
  if (sent_before_) {
    const uint64_t since = clock_.elapsed_ms() - last_send_ms_;
    if (since < gap) clock_.sleep_ms(gap - since);
  }
  sent_before_ = true;
  // Taken after the sleep and before the delivery, so the gap runs from start to start and a slow
  // delivery uses up part of it.
  last_send_ms_ = clock_.elapsed_ms();
}

}  // namespace zorave::sender
