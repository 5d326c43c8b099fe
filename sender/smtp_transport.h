// SPDX-License-Identifier: GPL-3.0-or-later
// Submission to an SMTP server through libcurl: one connection (one easy
// handle) for all the letters of a run, STARTTLS or TLS with the server's
// certificate checked, and the user's name and password for AUTH.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sender/transport.h"

namespace zorave::sender {

enum class SmtpSecurity { kStartTls, kTls, kNone };

struct SmtpSettings {
  std::string server;
  int port = 587;
  SmtpSecurity security = SmtpSecurity::kStartTls;
  std::string user;      // empty: no AUTH
  std::string password;  // never written anywhere
  std::string ca_file;   // empty: the system's certificates
};

class SmtpTransport : public Transport {
 public:
  explicit SmtpTransport(SmtpSettings settings);
  ~SmtpTransport() override;
  SmtpTransport(const SmtpTransport&) = delete;
  SmtpTransport& operator=(const SmtpTransport&) = delete;

  std::string open() override;
  bool eight_bit() const override;
  Delivery deliver(std::string_view sender, std::string_view recipient,
                   std::string_view message) override;

  struct Session;

 private:
  SmtpSettings settings_;
  std::unique_ptr<Session> session_;
};

}  // namespace zorave::sender
