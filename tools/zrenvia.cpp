// SPDX-License-Identifier: GPL-3.0-or-later
// zrenvia: the family's sender. Takes the letters of the outbox to the
// mail system, through the system's sendmail interface or an SMTP server,
// and says what it did.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "app/usage.h"
#include "app/user_settings.h"
#include "config/configuration.h"
#include "platform/encoding.h"
#include "platform/posix/posix_child_programs.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/posix_installation.h"
#include "platform/posix/private_profile.h"
#include "sender/send_run.h"
#include "sender/sender_settings.h"
#include "sender/sendmail_transport.h"
#include "sender/smtp_transport.h"

namespace {

using namespace zorave;
using Words = std::vector<std::string>;

// The exit codes.
constexpr int kDone = 0;          // every letter was handled (sent, returned, or left for later)
constexpr int kWayOutFailed = 1;  // the settings or the way out could not be used
constexpr int kUsageError = 2;    // the command line cannot be used

constexpr char kUsageRest[] =
    "Sends the letters of the outbox (DIRENVIA of [MENSIVO]) in number order, through\n"
    "the system's sendmail or an SMTP server (ENVIO), and says what it did.\n"
    "  --outbox DIR   the letters of DIR instead of the settings' outbox\n"
    "  --once         one pass over the outbox; without it, letters left to be tried\n"
    "                 again are tried again when their time comes, until none waits\n"
    "  --dry-run      checks every letter and says what would be sent; sends nothing\n"
    "  --quiet        says nothing aloud (the text output stays)\n"
    "Exit codes: 0 every letter was handled (sent, returned to devolvidas/, or left\n"
    "in the outbox after a reply of \"try later\"); 1 the settings or the way out\n"
    "could not be used (nothing is lost: the letters not sent stay in the outbox);\n"
    "2 the command line cannot be used. -h or --help: this text.\n";

// Puts the sender's own options first, then the driver options that the app layer lists, and
// leaves the folding into lines to app::wrapped_lines. An option added to take_options has to be
// added by hand both here and in kUsageRest.
std::string usage_text() {
  Words synopsis = {"[--outbox DIR]", "[--once]", "[--dry-run]", "[--quiet]"};
  for (std::string& drivers : app::driver_synopsis()) synopsis.push_back(std::move(drivers));
  return app::wrapped_lines("usage: zrenvia ", synopsis) + kUsageRest +
         "--version: " + app::version_help("zrenvia") + ".\n";
}

struct Options {
  std::string outbox;
  bool once = false;
  bool dry_run = false;
  bool quiet = false;
  // Words take_options did not recognise, in the order given. With --quiet they are an error;
  // otherwise they go on to app::run_program.
  Words rest;  // for the talking services' start
};

// Takes the sender's own options out of the words; a message naming what
// is wrong, or empty.
std::string take_options(const Words& words, Options& options) {
  // The loop runs by index because --outbox takes two words and has to step over the second.
  for (size_t k = 0; k < words.size(); ++k) {
    const std::string& word = words[k];
    if (word == "--once") {
      options.once = true;
    } else if (word == "--dry-run") {
      options.dry_run = true;
    } else if (word == "--quiet") {
      options.quiet = true;
    } else if (word == "--outbox") {
      // Whatever word follows is taken as the directory, even one that looks like an option:
      // "--outbox --once" names a directory "--once" and leaves the once flag unset.
      if (k + 1 == words.size() || words[k + 1].empty()) return "--outbox needs a directory";
      // The increment uses up the directory word; without it the next turn would put that word in
      // `rest`. When the option is repeated, the last directory holds.
      options.outbox = words[++k];
    } else if (word.starts_with("--outbox=")) {
      // 9 is the length of "--outbox=", so "--outbox=/tmp/cartas" gives "/tmp/cartas".
      options.outbox = word.substr(9);
    } else {
      // An unknown word is not refused here, since it may be an option of the talking services;
      // main decides which reader gets it.
      options.rest.push_back(word);
    }
  }
  return {};
}

// Two different clocks: wall time for moments that are compared with a pass's next_try, and a
// steady clock for measuring durations, which does not jump when the system time is set.
class SystemClock : public sender::SendClock {
 public:
  int64_t seconds_since_1970() override { return static_cast<int64_t>(std::time(nullptr)); }
  uint64_t elapsed_ms() override {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  }
  void sleep_ms(uint64_t milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
};

// What the run tells on standard error (and, for --dry-run, standard output).
class TellingObserver : public sender::RunObserver {
 public:
  // `speak` may be empty, as it is under --quiet; the messages are then only written.
  explicit TellingObserver(std::function<void(const std::string&)> speak)
      : speak_(std::move(speak)) {}

  void starting(size_t letters) override {
    std::fprintf(stderr, "zrenvia: %zu letter%s in the outbox\n", letters, letters == 1 ? "" : "s");
    // The count is spoken at the first call only. The observer outlives the single pass, so a
    // later pass that reports its start again adds a written line but no speech.
    if (speak_ && !spoken_) speak_("Cartas para enviar " + std::to_string(letters));
    spoken_ = true;
  }
  // The carriage return rewrites one line in place, which makes sense only on a terminal; when
  // standard error goes to a file or a pipe nothing is written. The newline comes with the last
  // letter, so until then the cursor stays on the progress line.
  void progress(size_t done, size_t letters) override {
    if (!terminal_) return;
    std::fprintf(stderr, "\rzrenvia: letter %zu of %zu", done, letters);
    if (done == letters) std::fputc('\n', stderr);
  }
  void returned(const std::string& name, const std::string& reason) override {
    line();
    std::fprintf(stderr, "zrenvia: %s returned: %s\n", name.c_str(), reason.c_str());
  }
  void waits(const std::string& name, const std::string& reason) override {
    line();
    std::fprintf(stderr, "zrenvia: %s stays to be tried again: %s\n", name.c_str(), reason.c_str());
  }
  // Goes to standard output, unlike the other messages: in a dry run these lines are the result
  // and can be piped without the progress text.
  void would_send(const std::string& name, const std::string& what) override {
    std::printf("%s would be sent %s\n", name.c_str(), what.c_str());
  }

 private:
  // A message begins on a line of its own after the progress line.
  void line() {
    if (terminal_) std::fputc('\n', stderr);
  }
  std::function<void(const std::string&)> speak_;
  bool spoken_ = false;
  bool terminal_ = isatty(STDERR_FILENO) != 0;
};

// Added up over the passes of send_letters, except `waiting`, which is the state after the latest
// one. If a first pass sends 3, returns 1 and leaves 1 waiting, and a second sends that one, the
// totals are sent 4, returned 1, waiting 0.
struct Totals {
  size_t letters = 0;
  size_t sent = 0;
  size_t returned = 0;
  size_t waiting = 0;
};

// The settings and the way out they name; false, with a line on standard
// error, when either cannot be used.
struct WayOut {
  // Declared before the transport and so destroyed after it, because the sendmail transport is
  // built on these programs.
  platform::PosixChildPrograms programs;
  std::unique_ptr<sender::Transport> transport;
};

// The password is read only when letters are to be sent.
bool make_way_out(sender::SenderSettings& settings, bool sending, WayOut& way_out) {
  // This way out needs no password, so a password file in the settings is not opened.
  if (settings.way_out == sender::WayOut::kSendmail) {
    way_out.transport =
        std::make_unique<sender::SendmailTransport>(way_out.programs, settings.sendmail_program);
    return true;
  }
  // With `sending` false, as in a dry run, the password file is not touched, and a missing or
  // unreadable one does not stop the check of the letters.
  if (sending && !settings.password_file.empty()) {
    const std::string failure =
        sender::read_password_file(settings.password_file, settings.smtp.password);
    if (!failure.empty()) {
      std::fprintf(stderr, "zrenvia: %s\n", failure.c_str());
      return false;
    }
  }
  // Must come after the password has been read into settings.smtp, from which the transport is
  // made.
  way_out.transport = std::make_unique<sender::SmtpTransport>(settings.smtp);
  return true;
}

// Sends; the exit code, with the totals in `totals`.
int send_letters(const Options& options, Totals& totals,
                 const std::function<void(const std::string&)>& speak) {
  platform::PosixInstallation installation;
  platform::PosixFileSystem files;
  platform::PrivateProfile profile{installation.system_directory()};
  config::Configuration configuration{profile, files,
                                      config::start_directory_from(files.current_directory()),
                                      config::installed_program_directory(installation)};
  sender::SenderSettings settings = sender::read_sender_settings(configuration, options.outbox);
  if (!settings.fault.empty()) {
    std::fprintf(stderr, "zrenvia: %s\n", settings.fault.c_str());
    return kWayOutFailed;
  }
  sender::Outbox outbox(settings.outbox);
  if (const std::string failure = outbox.check(); !failure.empty()) {
    std::fprintf(stderr, "zrenvia: the outbox %s cannot be read: %s\n", settings.outbox.c_str(),
                 failure.c_str());
    return kWayOutFailed;
  }
  WayOut way_out;
  if (!make_way_out(settings, !options.dry_run, way_out)) return kWayOutFailed;
  SystemClock clock;
  TellingObserver observer(speak);
  sender::RunSettings run_settings;
  run_settings.dry_run = options.dry_run;
  run_settings.letters_per_minute = settings.letters_per_minute;
  run_settings.first_retry_wait = settings.first_retry_wait;
  run_settings.sent_directory = settings.sent_directory;
  run_settings.returned_directory = settings.returned_directory;
  sender::SendRun run(outbox, *way_out.transport, clock, observer, run_settings);
  for (bool first = true;; first = false) {
    const sender::RunReport report = run.run_pass();
    if (first) totals.letters = report.letters;
    totals.sent += report.sent;
    totals.returned += report.returned;
    totals.waiting = report.waiting;
    if (!report.failure.empty()) {
      std::fprintf(stderr, "zrenvia: %s\n", report.failure.c_str());
      return kWayOutFailed;
    }
    if (options.once || options.dry_run || report.next_try == 0) return kDone;
    const int64_t wait = std::max<int64_t>(report.next_try - clock.seconds_since_1970(), 1);
    clock.sleep_ms(static_cast<uint64_t>(wait) * 1000);
  }
}

// The same lines are printed and, without --quiet, spoken. In a dry run `sent` counts the letters
// that would be sent, hence the different wording, and no line tells of letters left waiting.
std::vector<std::string> summary_lines(const Options& options, const Totals& totals) {
  if (options.dry_run) {
    return {"Cartas para enviar " + std::to_string(totals.sent),
            "Cartas para devolver " + std::to_string(totals.returned)};
  }
  return {"Cartas enviadas " + std::to_string(totals.sent),
          "Cartas devolvidas " + std::to_string(totals.returned),
          "Cartas para tentar de novo " + std::to_string(totals.waiting)};
}

void print_summary(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  // Flushed here so that the text is out before the lines are spoken and before end_program ends
  // the process.
  std::fflush(stdout);
}

// The argument check for app::run_program: an empty result accepts the line, and otherwise the
// message names the first surplus argument.
std::string no_arguments(const app::CommandLine& line) {
  return line.arguments.empty() ? "" : "unexpected argument: " + line.arguments[0];
}

}  // namespace

int main(int argc, char** argv) {
  const Words words(argv + 1, argv + argc);
  // Help and version are looked for before the options are read, so they answer even beside words
  // that would be a usage error.
  if (app::asks_for_help(words)) {
    std::fputs(usage_text().c_str(), stdout);
    return app::finish_output("zrenvia", kDone);
  }
  if (app::asks_for_version(words)) return app::show_version("zrenvia");
  Options options;
  if (const std::string error = take_options(words, options); !error.empty()) {
    std::fprintf(stderr, "zrenvia: %s\n", error.c_str());
    return kUsageError;
  }
  // A connection the server closed must be a failed write, not the end.
  ::signal(SIGPIPE, SIG_IGN);
  // Comes before send_letters reads the configuration, on both the quiet and the speaking path.
  app::prepare_user_settings("zrenvia");
  Totals totals;
  if (options.quiet) {
    // The quiet path starts no talking services, so nothing could use the remaining words; even a
    // valid driver option is refused here.
    if (!options.rest.empty()) {
      std::fprintf(stderr, "zrenvia: unexpected argument: %s\n", options.rest[0].c_str());
      return kUsageError;
    }
    const int code = send_letters(options, totals, nullptr);
    // Printed whatever the exit code; after a failure it tells how far the run came.
    print_summary(summary_lines(options, totals));
    return code;
  }
  app::ProgramSetup setup;
  setup.usage = usage_text();
  setup.default_drivers = {{"window", "none"}};
  setup.check_arguments = no_arguments;
  // Receives only the remaining words, because the sender's own options would be unknown to it.
  return app::run_program("zrenvia", options.rest, setup,
                          [&](app::Family& family, const app::CommandLine&) {
                            // Speech has to be up before send_letters, which may speak the number
                            // of letters as its first act.
                            family.speech().speech_start_up(0, "");
                            const auto speak = [&](const std::string& text) {
                              // The messages are built in UTF-8 while the speech takes
                              // Windows-1252, so each text is converted on its way.
                              family.talk().speak_text(platform::utf8_to_cp1252(text));
                            };
                            const int code = send_letters(options, totals, speak);
                            const std::vector<std::string> lines = summary_lines(options, totals);
                            print_summary(lines);
                            for (const std::string& line : lines) speak(line);
                            // Comes after the last line is spoken and before end_program, which
                            // carries the exit code out.
                            family.speech().speech_shutdown();
                            family.platform().process.end_program(code);
                          });
}
