// SPDX-License-Identifier: GPL-3.0-or-later
// The system's mail transfer agent through the sendmail interface:
// "sendmail -i -f SENDER -- RECIPIENT" with the message on its standard
// input, started with an argument vector.
#pragma once

#include <string>

#include "platform/child_program.h"
#include "sender/transport.h"

namespace zorave::sender {

inline constexpr char kSystemSendmail[] = "/usr/sbin/sendmail";

class SendmailTransport : public Transport {
 public:
  SendmailTransport(platform::ChildPrograms& programs, std::string program)
      : programs_(programs), program_(std::move(program)) {}

  std::string open() override;
  Delivery deliver(std::string_view sender, std::string_view recipient,
                   std::string_view message) override;

 private:
  platform::ChildPrograms& programs_;
  std::string program_;
};

// What sendmail's exit code means for the letter (sysexits.h): 0 taken;
// 75 (EX_TEMPFAIL) for now; 65, 67, 68 and 69 (bad data, no such user or
// host, unavailable) for good; any other says the agent itself failed.
Delivery sendmail_verdict(const platform::ChildOutcome& outcome, const std::string& program);

}  // namespace zorave::sender
