// SPDX-License-Identifier: GPL-3.0-or-later
// A way for a letter's message to leave: the system's mail transfer agent
// or an SMTP server.
#pragma once

#include <string>
#include <string_view>

namespace zorave::sender {

enum class Verdict {
  kAccepted,  // the way out took the message
  kRefused,   // refused for good (a 5xx reply): the letter is returned
  kTryAgain,  // refused for now (a 4xx reply), or the outcome is unknown
};

struct Delivery {
  Verdict verdict = Verdict::kTryAgain;
  std::string reply;  // what the way out said, for a letter not accepted
  // The way out itself failed (the connection was lost or could not be
  // made, the program could not run): the run stops trying other letters.
  bool way_out_failed = false;
};

class Transport {
 public:
  virtual ~Transport() = default;
  // Makes the way out ready before the first letter; why it cannot be
  // used, or empty when it can.
  virtual std::string open() = 0;
  // False while the way out is known to take 7-bit messages only.
  virtual bool eight_bit() const { return true; }
  // Hands the message (lines ending in CR LF, no "." doubled) over for one
  // recipient.
  virtual Delivery deliver(std::string_view sender, std::string_view recipient,
                           std::string_view message) = 0;
};

}  // namespace zorave::sender
