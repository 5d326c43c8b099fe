// SPDX-License-Identifier: GPL-3.0-or-later
#include "sender/sender_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "config/numbers.h"
#include "platform/encoding.h"
#include "sender/outbox.h"
#include "sender/sendmail_transport.h"

namespace zorave::sender {
namespace {

// Turns one section of the configuration into a SenderSettings and, in a separate step, reads the
// SMTP password from the file named there. A value that cannot be used leaves a text in `fault`,
// and the caller has to look at it before relying on the other fields. An empty value means that
// the setting is absent and a default applies where there is one. The way out is settled last,
// because the choice may depend on the sendmail program and the SMTP server.
constexpr char kSection[] = "MENSIVO";

// The configuration's text is taken as Windows-1252 and made UTF-8 here, so paths and names need
// no further conversion.
std::string setting(config::Configuration& configuration, const char* key) {
  return platform::cp1252_to_utf8(configuration.lookup(kSection, key));
}

// A whole number of at least 0 from `key`, `fallback` when it is empty;
// sets `fault` when it is something else.
int64_t count_setting(config::Configuration& configuration, const char* key, int64_t fallback,
                      std::string& fault) {
  const std::string text = setting(configuration, key);
  if (text.empty()) return fallback;
  bool valid = false;
  const int64_t value = config::trimmed_number(text, valid);
  // `fault` is set but never cleared, so a good number read later does not hide an earlier bad
  // one. The fallback returned with it only keeps the field in range.
  if (!valid || value < 0) {
    fault = std::string(key) + " of [MENSIVO] is not a whole number of 0 or more: " + text;
    return fallback;
  }
  return value;
}

// Tests whether this user may execute the path, not just whether it exists: a program that cannot
// be run counts as missing.
bool is_file(const std::string& path) {
  return ::access(path.c_str(), X_OK) == 0;
}

void read_smtp(config::Configuration& configuration, SenderSettings& settings) {
  SmtpSettings& smtp = settings.smtp;
  smtp.server = setting(configuration, "SERVIDORSMTP");
  const std::string security = setting(configuration, "SEGURANCASMTP");
  // STARTTLS is the default; going without encryption takes an explicit "nenhuma".
  if (security.empty() || security == "starttls") {
    smtp.security = SmtpSecurity::kStartTls;
  } else if (security == "tls") {
    smtp.security = SmtpSecurity::kTls;
  } else if (security == "nenhuma") {
    smtp.security = SmtpSecurity::kNone;
  } else {
    // Stops here because the default port below depends on the security chosen.
    settings.fault = "SEGURANCASMTP of [MENSIVO] is starttls, tls or nenhuma, not " + security;
    return;
  }
  // The customary ports: 465 for TLS from the start, 25 for plain SMTP and 587 for submission with
  // STARTTLS.
  const int64_t default_port = smtp.security == SmtpSecurity::kTls    ? 465
                               : smtp.security == SmtpSecurity::kNone ? 25
                                                                      : 587;
  const int64_t port = count_setting(configuration, "PORTASMTP", default_port, settings.fault);
  // Text that is no number has already set its fault and comes back as the default port, which
  // passes this test. A number such as 0 or 70000 gets its fault here.
  if (port < 1 || port > 65535) settings.fault = "PORTASMTP of [MENSIVO] is not a port";
  smtp.port = static_cast<int>(port);
  smtp.user = setting(configuration, "USUARIOSMTP");
  smtp.ca_file = setting(configuration, "CERTIFICADOSMTP");
  settings.password_file = setting(configuration, "SENHASMTP");
  // From here a later fault replaces an earlier one, so the user is told of the last one found.
  if (smtp.server.empty()) settings.fault = "no SMTP server is named (SERVIDORSMTP of [MENSIVO])";
  if (!smtp.user.empty() && settings.password_file.empty()) {
    settings.fault = "USUARIOSMTP of [MENSIVO] is set, but SENHASMTP names no password file";
  }
}

}  // namespace

SenderSettings read_sender_settings(config::Configuration& configuration,
                                    const std::string& outbox) {
  SenderSettings settings;
  settings.outbox = outbox.empty() ? setting(configuration, "DIRENVIA") : outbox;
  while (settings.outbox.size() > 1 && settings.outbox.back() == '/') settings.outbox.pop_back();
  if (settings.outbox.empty()) {
    settings.fault = "no outbox is named (DIRENVIA of [MENSIVO], or --outbox)";
    return settings;
  }
  // Made only for beside(); constructing an Outbox opens nothing, so the directory need not exist
  // yet.
  const Outbox box(settings.outbox);
  settings.sent_directory = setting(configuration, "DIRENVIADAS");
  // For an outbox "/var/saida" the defaults are "/var/enviadas" and "/var/devolvidas".
  if (settings.sent_directory.empty()) settings.sent_directory = box.beside("enviadas");
  settings.returned_directory = setting(configuration, "DIRDEVOLVIDAS");
  if (settings.returned_directory.empty()) settings.returned_directory = box.beside("devolvidas");
  settings.sendmail_program = setting(configuration, "SENDMAIL");
  if (settings.sendmail_program.empty()) settings.sendmail_program = kSystemSendmail;
  // Limited before the cast, so a huge number cannot overflow the int. The limit of 60000 also
  // keeps the gap in SendRun::keep_the_pace at 1 ms or more, where a larger number would divide to
  // 0.
  settings.letters_per_minute = static_cast<int>(
      std::min<int64_t>(count_setting(configuration, "LIMITEPORMINUTO", 0, settings.fault), 60000));
  settings.first_retry_wait =
      count_setting(configuration, "INTERVALOTENTATIVA", 300, settings.fault);
  // A bad number ends the reading here, before the choice of the way out could put another fault
  // in its place.
  if (!settings.fault.empty()) return settings;
  const std::string way_out = setting(configuration, "ENVIO");
  // With ENVIO empty, SMTP is chosen only when the sendmail program cannot be run and a server is
  // named. Otherwise sendmail stays the choice, even if it cannot be run.
  if (way_out == "smtp" || (way_out.empty() && !is_file(settings.sendmail_program) &&
                            !setting(configuration, "SERVIDORSMTP").empty())) {
    settings.way_out = WayOut::kSmtp;
    read_smtp(configuration, settings);
  } else if (way_out == "sendmail" || way_out.empty()) {
    settings.way_out = WayOut::kSendmail;
  } else {
    settings.fault = "ENVIO of [MENSIVO] is sendmail or smtp, not " + way_out;
  }
  return settings;
}

// The checks run on the open descriptor, so they hold for the very file that is read, even if the
// path comes to name another one meanwhile.
std::string read_password_file(const std::string& path, std::string& password) {
  const std::string named = "the password file " + path;
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return named + " cannot be read: " + std::strerror(errno);
  struct stat status {};
  std::string failure;
  if (::fstat(descriptor, &status) != 0) {
    failure = named + " cannot be read: " + std::strerror(errno);
  } else if (!S_ISREG(status.st_mode)) {
    failure = named + " is not a regular file";
  } else if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    char mode[8];
    // The mask drops the file type and leaves the permission bits, at most four octal digits, so
    // "0640" and its end fit in the buffer.
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
    failure = named + " may be read by others (mode " + mode +
              "); it is not used until only you can read it: chmod 600 " + path;
  }
  std::string text;
  char buffer[4096];
  ssize_t got = 0;
  // A failed check skips the reading altogether. The size test bounds the memory used for a huge
  // file, of which only the first line matters.
  while (failure.empty() && (got = ::read(descriptor, buffer, sizeof buffer)) > 0 &&
         text.size() < 65536) {
    text.append(buffer, static_cast<size_t>(got));
  }
  // `got` starts at 0, so a skipped loop does not look like a read error.
  if (failure.empty() && got < 0) failure = named + " cannot be read: " + std::strerror(errno);
  ::close(descriptor);
  if (!failure.empty()) return failure;
  // Cuts at a CR as well as an LF, so a file with CR LF lines leaves no CR in the password; blanks
  // are kept. Without a line end the whole text is the password.
  text = text.substr(0, text.find_first_of("\r\n"));
  if (text.empty()) return named + " holds no password on its first line";
  // Set only on success; after a failure the caller's string is as it was.
  password = std::move(text);
  return {};
}

}  // namespace zorave::sender
