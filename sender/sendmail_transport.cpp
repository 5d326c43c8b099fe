// SPDX-License-Identifier: GPL-3.0-or-later
#include "sender/sendmail_transport.h"

#include <unistd.h>

namespace zorave::sender {
namespace {

// Hands a letter to a local sendmail program and turns the way that program ended into a Delivery.
// deliver converts the line ends, runs the program for one recipient and passes the outcome to
// sendmail_verdict. A nonzero exit code found in neither of these constants counts as a failure of
// the program itself.
constexpr int kTemporaryFailure = 75;  // EX_TEMPFAIL
constexpr int kLetterFaults[] = {65, 67, 68,
                                 69};  // EX_DATAERR, EX_NOUSER, EX_NOHOST, EX_UNAVAILABLE

// The message with the local line end the sendmail interface reads.
std::string with_local_line_ends(std::string_view message) {
  // Only a CR directly before an LF is dropped: "a\r\nb" becomes "a\nb", while a lone CR stays.
  std::string out;
  out.reserve(message.size());
  for (size_t at = 0; at < message.size(); ++at) {
    if (message[at] == '\r' && at + 1 < message.size() && message[at + 1] == '\n') continue;
    out += message[at];
  }
  return out;
}

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  return text;
}

}  // namespace

Delivery sendmail_verdict(const platform::ChildOutcome& outcome, const std::string& program) {
  Delivery delivery;
  delivery.reply = trimmed(outcome.output);
  if (!outcome.started) {
    delivery.reply = "cannot start " + program + ": " + outcome.start_failure;
    delivery.way_out_failed = true;
    return delivery;
  }
  if (!outcome.exited) {
    delivery.reply = program + " ended by signal " + std::to_string(outcome.signal);
    delivery.way_out_failed = true;
    return delivery;
  }
  if (outcome.exit_code == 0) {
    delivery.verdict = Verdict::kAccepted;
    return delivery;
  }
  const std::string code = program + " ended with " + std::to_string(outcome.exit_code);
  delivery.reply = delivery.reply.empty() ? code : code + ": " + delivery.reply;
  // Keeps the default kTryAgain with way_out_failed false; the last test below would set it.
  if (outcome.exit_code == kTemporaryFailure) return delivery;
  for (const int fault : kLetterFaults) {
    if (outcome.exit_code == fault) delivery.verdict = Verdict::kRefused;
  }
  // Exit 67 became kRefused, so this stays false; exit 1 matches no fault and sets it.
  delivery.way_out_failed = delivery.verdict == Verdict::kTryAgain;
  return delivery;
}

std::string SendmailTransport::open() {
  if (program_.empty()) return "no sendmail program is named (SENDMAIL of [MENSIVO])";
  // Only a name with a slash is checked; a bare name passes unchecked.
  if (program_.find('/') != std::string::npos && ::access(program_.c_str(), X_OK) != 0) {
    return "the sendmail program " + program_ +
           " cannot be run (to send through an SMTP server instead, set ENVIO=smtp and "
           "SERVIDORSMTP of [MENSIVO])";
  }
  return {};
}

Delivery SendmailTransport::deliver(std::string_view sender, std::string_view recipient,
                                    std::string_view message) {
  const std::string from = sender.empty() ? "<>" : std::string(sender);
  // "--" ends the options, so a recipient starting with "-" is not taken for one.
  const platform::ChildOutcome outcome = programs_.run(
      {program_, "-i", "-f", from, "--", std::string(recipient)}, with_local_line_ends(message));
  return sendmail_verdict(outcome, program_);
}

}  // namespace zorave::sender
