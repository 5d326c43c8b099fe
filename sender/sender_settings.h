// SPDX-License-Identifier: GPL-3.0-or-later
// What the sender reads from the settings (section MENSIVO), and the SMTP
// password from a file of its own that only the user may read.
#pragma once

#include <string>

#include "config/configuration.h"
#include "sender/smtp_transport.h"

namespace zorave::sender {

enum class WayOut { kSendmail, kSmtp };

struct SenderSettings {
  std::string outbox;
  std::string sent_directory;
  std::string returned_directory;
  WayOut way_out = WayOut::kSendmail;
  std::string sendmail_program;
  SmtpSettings smtp;
  std::string password_file;
  int letters_per_minute = 0;
  int64_t first_retry_wait = 300;
  // Why the settings cannot be used; empty when they can.
  std::string fault;
};

// The settings, with paths and names in the system's encoding (UTF-8);
// `outbox` given on the command line wins over DIRENVIA. The password is
// not read here.
SenderSettings read_sender_settings(config::Configuration& configuration,
                                    const std::string& outbox);

// Reads the password from the first line of `path`; why it cannot be
// used (missing, unreadable, readable by the group or others, empty), or
// empty when `password` holds it.
std::string read_password_file(const std::string& path, std::string& password);

}  // namespace zorave::sender
