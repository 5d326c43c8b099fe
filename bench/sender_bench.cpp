// SPDX-License-Identifier: GPL-3.0-or-later
// The sender over one SMTP connection to a loopback server (the tests'
// aiosmtpd server, plain SMTP): letters a second through the whole pass
// (claim, read, message for transit, submission, move to enviadas/), and
// through the transport alone with one message made once.
//   sender_bench [LETTERS]   (default 2,000)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "sender/letter_file.h"
#include "sender/send_run.h"
#include "sender/smtp_transport.h"
#include "sender/transit_message.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace zorave;
using Clock = std::chrono::steady_clock;

// Builds a stored letter: the envelope commands, the headers, a blank line, the body and the
// closing dot. The body takes whole lines only, so the limit of 2,048 bytes gives 32 lines of 63
// bytes, 2,016 in all. The name and the subject carry raw UTF-8 bytes, so the headers are not
// plain ASCII.
std::string letter(int number) {
  std::string body;
  const std::string line = "Esta linha faz parte do texto distribuido a todas as pessoas.\r\n";
  while (body.size() + line.size() <= 2048) body += line;
  const std::string to = "pessoa" + std::to_string(number) + "@exemplo.br";
  return "MAIL FROM:<secretaria@exemplo.br>\r\nRCPT TO:<" + to +
         ">\r\nDATA\r\nDate: 5 Mar 2009 9:7:3\r\nFrom: \"Jos\xC3\xA9 Silva\" "
         "<secretaria@exemplo.br>\r\nTo: <" +
         to + ">\r\nSubject: Reuni\xC3\xA3o\r\n\r\n" + body + ".\r\n";
}

// Gives the real date, but its elapsed time stands still and its sleeps return at once, so a pause
// asked of this clock adds nothing to the measured time.
class SystemClock : public sender::SendClock {
 public:
  int64_t seconds_since_1970() override { return static_cast<int64_t>(std::time(nullptr)); }
  uint64_t elapsed_ms() override { return 0; }
  void sleep_ms(uint64_t) override {}
};

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int letters = argc > 1 ? std::atoi(argv[1]) : 2000;
  testing::TempDir dir;
  const std::string store = dir.make_directory("recebidas");
  testing::ProgramRun server;
  server.directory = dir.path();
  server.arguments = {"/usr/bin/python3", ZORAVE_SMTP_SERVER, "--port-file",
                      dir / "porta",      "--store",          store};
  server.environment = {"ZORAVE_SYSDIR"};
  const pid_t child = testing::start(server);
  int port = 0;
  // The server chooses its port and writes it to the file. Until then the read fails and port
  // stays 0; 3,000 tries 10 ms apart wait about 30 seconds.
  for (int tries = 0; tries < 3000 && port == 0; ++tries) {
    std::ifstream(dir / "porta") >> port;
    if (port == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (port == 0) {
    std::fprintf(stderr, "sender_bench: the loopback server did not start\n");
    return 1;
  }
  sender::SmtpSettings settings;
  settings.server = "127.0.0.1";
  settings.port = port;
  settings.security = sender::SmtpSecurity::kNone;

  dir.make_directory("saida");
  // The letters are written before the clock starts, so making the files is not counted.
  for (int k = 1; k <= letters; ++k) dir.write("saida/" + std::to_string(k) + ".CPR", letter(k));
  {
    sender::SmtpTransport transport(settings);
    sender::Outbox outbox(dir / "saida");
    SystemClock clock;
    sender::RunObserver quiet;
    sender::RunSettings run_settings;
    run_settings.sent_directory = dir / "enviadas";
    run_settings.returned_directory = dir / "devolvidas";
    // Declared after the objects it is given, so that it is destroyed before them.
    sender::SendRun run(outbox, transport, clock, quiet, run_settings);
    const auto start = Clock::now();
    // Nothing has opened the transport yet, unlike in the second half, so connecting falls within
    // the timed pass.
    const sender::RunReport report = run.run_pass();
    const double took = seconds_since(start);
    // The rate counts the letters reported as sent, not those asked for, so a pass that stops
    // early does not look faster than it was.
    std::printf("whole pass:      %zu letters sent in %.3f s: %.0f letters a second\n", report.sent,
                took, static_cast<double>(report.sent) / took);
    if (!report.failure.empty()) std::printf("  failure: %s\n", report.failure.c_str());
  }
  {
    sender::SmtpTransport transport(settings);
    // An empty string means success. Opening before the clock starts keeps the connection's set-up
    // out of this rate.
    if (const std::string failure = transport.open(); !failure.empty()) {
      std::fprintf(stderr, "sender_bench: %s\n", failure.c_str());
      return 1;
    }
    // The letter is parsed from memory and turned into a message once, so the loop below times
    // only the deliveries.
    const sender::Letter parsed = sender::read_letter(letter(1)).letter;
    sender::TransitSettings transit;
    transit.message_id = "<bench@exemplo.br>";
    const std::string message = sender::transit_message(parsed, transit).text;
    int sent = 0;
    const auto start = Clock::now();
    for (int k = 0; k < letters; ++k) {
      // The comparison adds 1 for an accepted message and 0 for any other verdict, so refused ones
      // take time without raising the count.
      sent += transport.deliver(parsed.sender, parsed.recipient, message).verdict ==
              sender::Verdict::kAccepted;
    }
    const double took = seconds_since(start);
    std::printf("transport alone: %d letters sent in %.3f s: %.0f letters a second\n", sent, took,
                sent / took);
  }
  ::kill(child, SIGTERM);
  ::waitpid(child, nullptr, 0);
  // The server has been waited for by now, so it is no longer using the temporary directory when
  // dir goes out of scope.
  return 0;
}
