// SPDX-License-Identifier: GPL-3.0-or-later
// One pass over the outbox: every letter in number order claimed, read,
// made into an Internet message and handed to the way out, then moved by
// its outcome (sent, returned with the reason, or left to be tried again
// later with its tries counted).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "sender/outbox.h"
#include "sender/transport.h"

namespace zorave::sender {

class SendClock {
 public:
  virtual ~SendClock() = default;
  virtual int64_t seconds_since_1970() = 0;
  // Milliseconds since an arbitrary start, never going back.
  virtual uint64_t elapsed_ms() = 0;
  virtual void sleep_ms(uint64_t milliseconds) = 0;
};

// What the pass tells as it goes.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  virtual void starting(size_t /*letters*/) {}
  virtual void progress(size_t /*done*/, size_t /*letters*/) {}
  // A letter returned, left for later, or (with --dry-run) looked at.
  virtual void returned(const std::string& /*name*/, const std::string& /*reason*/) {}
  virtual void waits(const std::string& /*name*/, const std::string& /*reason*/) {}
  virtual void would_send(const std::string& /*name*/, const std::string& /*what*/) {}
};

struct RunSettings {
  bool dry_run = false;
  int letters_per_minute = 0;  // 0: no limit
  // The wait after the first failed try, doubled after each further one
  // up to kLongestRetryWait.
  int64_t first_retry_wait = 300;
  // A letter still not sent this long after its first try is returned.
  int64_t give_up_after = 5 * 24 * 3600;
  std::string sent_directory;
  std::string returned_directory;
};

inline constexpr int64_t kLongestRetryWait = 4 * 3600;

struct RunReport {
  size_t letters = 0;  // in the outbox when the pass began
  size_t sent = 0;     // with --dry-run: would be sent
  size_t returned = 0;
  size_t waiting = 0;    // left in the outbox to be tried again
  int64_t next_try = 0;  // the earliest time a waiting letter may go; 0: none waits
  // Why the way out failed, which stopped the pass; empty when it did not.
  std::string failure;
};

class SendRun {
 public:
  SendRun(Outbox& outbox, Transport& transport, SendClock& clock, RunObserver& observer,
          RunSettings settings)
      : outbox_(outbox),
        transport_(transport),
        clock_(clock),
        observer_(observer),
        settings_(std::move(settings)) {}

  RunReport run_pass();

 private:
  // Sends one claimed letter; false when the way out failed.
  bool send_letter(ClaimedLetter& letter, RunReport& report);
  void return_letter(ClaimedLetter& letter, const std::string& reason, RunReport& report);
  bool wait_for_retry(ClaimedLetter& letter, RetryState state, const std::string& id,
                      const std::string& reply, RunReport& report);
  void count_waiting(int64_t next_try, RunReport& report);
  void keep_the_pace();

  Outbox& outbox_;
  Transport& transport_;
  SendClock& clock_;
  RunObserver& observer_;
  RunSettings settings_;
  uint64_t last_send_ms_ = 0;
  bool sent_before_ = false;
};

}  // namespace zorave::sender
