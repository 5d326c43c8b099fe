// SPDX-License-Identifier: GPL-3.0-or-later
// The loopback SMTP server of the sender's tests (smtp_server.py), started
// on a free port for one test and stopped with it.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace zorave::testing {

struct ServerOptions {
  std::string cert;  // with the key: STARTTLS, required
  std::string key;
  std::string user;  // with the password: AUTH, required
  std::string password;
  bool seven_bit = false;  // 8BITMIME is not announced
};

class SmtpServer {
 public:
  SmtpServer(const TempDir& dir, const ServerOptions& options = {})
      : store_(dir.make_directory("recebidas")) {
    const std::string port_file = dir / "porta";
    ProgramRun run;
    run.directory = dir.path();
    run.arguments = {"/usr/bin/python3", ZORAVE_SMTP_SERVER, "--port-file",
                     port_file,          "--store",          store_};
    if (!options.cert.empty()) {
      run.arguments.insert(run.arguments.end(), {"--cert", options.cert, "--key", options.key});
    }
    if (!options.user.empty()) {
      run.arguments.insert(run.arguments.end(),
                           {"--user", options.user, "--password", options.password});
    }
    if (options.seven_bit) run.arguments.push_back("--seven-bit");
    run.environment = {"ZORAVE_SYSDIR"};
    child_ = start(run);
    // The server writes its port once it listens.
    for (int tries = 0; tries < 3000 && port_ == 0 && child_ != 0; ++tries) {
      std::ifstream(port_file) >> port_;
      if (port_ == 0) ::usleep(10000);
    }
  }
  ~SmtpServer() { stop(); }
  SmtpServer(const SmtpServer&) = delete;
  SmtpServer& operator=(const SmtpServer&) = delete;

  void stop() {
    if (child_ == 0) return;
    ::kill(child_, SIGTERM);
    ::waitpid(child_, nullptr, 0);
    child_ = 0;
  }
  int port() const { return port_; }

  // The messages taken, in order: the envelope lines and the bytes.
  struct Received {
    std::string envelope;
    std::string data;
  };
  std::vector<Received> received() const {
    std::vector<Received> messages;
    for (int number = 1;; ++number) {
      const std::string base = store_ + "/" + std::to_string(number);
      if (!std::filesystem::exists(base + ".data")) return messages;
      messages.push_back({read_file(base + ".envelope"), read_file(base + ".data")});
    }
  }

 private:
  std::string store_;
  pid_t child_ = 0;
  int port_ = 0;
};

}  // namespace zorave::testing
