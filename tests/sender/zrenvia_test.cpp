// SPDX-License-Identifier: GPL-3.0-or-later
// The zrenvia program against a real SMTP server on the loopback address:
// STARTTLS with a certificate of the test's own, AUTH, the sendmail
// interface through msmtp, and the faults a way out has.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/sender/smtp_server.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace zorave {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::SmtpServer;
using testing::TempDir;

// A letter as the letter preparer writes it.
std::string letter(const std::string& recipient, const std::string& body = "Prezados,\r\n..\r\n") {
  // `body` must end with a line break, or the closing dot would not stand alone on its line. In
  // the default body the line ".." is a single dot, doubled as SMTP asks for lines that begin with
  // one.
  return "MAIL FROM:<secretaria@exemplo.br>\r\nRCPT TO:<" + recipient +
         ">\r\nDATA\r\nDate: 5 Mar 2009 9:7:3\r\n"
         "From: \"Jos\xC3\xA9 Silva\" <secretaria@exemplo.br>\r\nTo: <" +
         recipient + ">\r\nSubject: Reuni\xC3\xA3o\r\n\r\n" + body + ".\r\n";
}

// What the server must receive of `letter(recipient)`, but the Message-ID.
std::string received_message(const std::string& recipient) {
  // Fits only the default body of letter(). The date 5 Mar 2009 9:7:3 gains its weekday, its zeros
  // and the zone -0300, which comes from the TZ that zrenvia() sets. The names outside ASCII
  // become encoded words, and the doubled dot is single again. "(id)" is what without_id() leaves.
  return "Date: Thu, 05 Mar 2009 09:07:03 -0300\r\n"
         "From: =?utf-8?Q?Jos=C3=A9_Silva?= <secretaria@exemplo.br>\r\n"
         "To: <" +
         recipient +
         ">\r\n"
         "Subject: =?utf-8?Q?Reuni=C3=A3o?=\r\n"
         "Message-ID: (id)\r\n"
         "MIME-Version: 1.0\r\n"
         "Content-Type: text/plain; charset=windows-1252\r\n"
         "Content-Transfer-Encoding: 8bit\r\n"
         "\r\n"
         "Prezados,\r\n.\r\n";
}

// The Message-ID differs from letter to letter, so it is blanked before messages are compared.
// "Message-ID: " has 12 characters: the text from `at + 12`, the "<", through the ">" is replaced.
// A message without the header comes back unchanged and so does not equal received_message().
std::string without_id(std::string message) {
  const size_t at = message.find("Message-ID: <");
  if (at == std::string::npos) return message;
  const size_t end = message.find(">\r\n", at);
  return message.replace(at + 12, end + 1 - (at + 12), "(id)");
}

// Returns the id with its angle brackets, the form in which the state file is compared with it.
// The message must carry the header.
std::string message_id_of(const std::string& message) {
  const size_t at = message.find("Message-ID: <");
  return message.substr(at + 12, message.find(">\r\n", at) + 1 - (at + 12));
}

// A directory that does not exist reads as an empty one, so a test can ask for the sent letters
// when none were sent. Directory iteration has no set order, hence the sort. It goes by bytes,
// which puts ".4.CPR.estado" before "4.CPR". State files are listed too, so an empty list means
// that none is left behind.
std::vector<std::string> names_in(const std::string& directory) {
  std::vector<std::string> names;
  if (!fs::exists(directory)) return names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Runs the real program as a child process and judges it by its exit code, its two output files,
// the directories it moves letters between and what the server stored. A test first writes the
// settings and the letters, then calls zrenvia(), then reads the results. GoogleTest builds a new
// fixture for each test, so `dir_` is not shared between tests, while the certificate is.
class Zrenvia : public ::testing::Test {
 protected:
  // One certificate for the whole suite, made with openssl for 127.0.0.1.
  static void SetUpTestSuite() {
    certificates_ = new TempDir;
    const int made =
        testing::run_in(certificates_->path(), certificates_->path(),
                        {"/usr/bin/openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes",
                         "-keyout", "key.pem", "-out", "cert.pem", "-days", "2", "-subj",
                         "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
                        "/dev/null", "/dev/null");
    ASSERT_EQ(made, 0);
  }
  static void TearDownTestSuite() { delete certificates_; }

  std::string cert() const { return *certificates_ / "cert.pem"; }
  std::string key() const { return *certificates_ / "key.pem"; }

  void SetUp() override { dir_.make_directory("saida"); }

  // The settings: the outbox, and `keys` of [MENSIVO].
  void settings(const std::string& keys) {
    // "/" binds tighter than "+", so `dir_ / "saida"` is a whole path before the strings are
    // joined. `keys` holds lines of the form NAME=value, each with its own line break.
    dir_.write("sys/ZORAVE.INI", "[MENSIVO]\nDIRENVIA=" + dir_ / "saida" + "\n" + keys);
  }
  // SMTP to `server` with STARTTLS and AUTH as ana, and `more` keys.
  void smtp_settings(const SmtpServer& server, const std::string& more = "") {
    // The password file must be closed to others, or the program refuses to use it; a test that
    // wants another mode changes it after this call. SEGURANCASMTP is not set here, so the
    // program's default has to satisfy a server that requires STARTTLS. The self-signed
    // certificate serves as its own trust file.
    dir_.write("senha", "segredo\n");
    ::chmod((dir_ / "senha").c_str(), 0600);
    settings("ENVIO=smtp\nSERVIDORSMTP=127.0.0.1\nPORTASMTP=" + std::to_string(server.port()) +
             "\nUSUARIOSMTP=ana\nSENHASMTP=" + dir_ / "senha" + "\nCERTIFICADOSMTP=" + cert() +
             "\n" + more);
  }
  // The user and password must stay the same as those smtp_settings() writes, or the server turns
  // the login down. The fields are filled in the order ServerOptions declares them.
  testing::ServerOptions secure() const { return {cert(), key(), "ana", "segredo"}; }

  // Runs the program to its end and returns its exit code. "--quiet" is always passed, so the test
  // of the spoken totals starts the program by itself. A second call replaces what output() and
  // errors() return, so they must be read before the next run.
  int zrenvia(std::vector<std::string> options = {"--once"},
              std::vector<std::string> environment = {}) {
    std::vector<std::string> arguments = {std::string(ZORAVE_BIN_DIR) + "/zrenvia", "--quiet"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    // POSIX counts hours west of Greenwich as positive, so "<-03>3" is UTC-3. Without it the Date
    // header would follow the zone of the machine.
    environment.push_back("TZ=<-03>3");
    testing::ProgramRun run;
    run.directory = dir_.path();
    run.system_directory = dir_ / "sys";
    run.arguments = arguments;
    // The program's standard output; the outbox is the directory "saida" beside it.
    run.output = dir_ / "saida.txt";
    run.errors = dir_ / "erros.txt";
    run.environment = environment;
    return testing::run(run);
  }
  std::string output() const { return read_file(dir_ / "saida.txt"); }
  std::string errors() const { return read_file(dir_ / "erros.txt"); }
  std::vector<std::string> outbox() const { return names_in(dir_ / "saida"); }
  std::vector<std::string> sent() const { return names_in(dir_ / "enviadas"); }
  std::vector<std::string> returned() const { return names_in(dir_ / "devolvidas"); }

  // A pointer, so that the directory is made when the suite starts and removed after its last
  // test, not during static initialization.
  static TempDir* certificates_;
  TempDir dir_;
};

TempDir* Zrenvia::certificates_ = nullptr;

TEST_F(Zrenvia, SendsEveryLetterOverStartTlsWithAuthAsTheLetterSaysIt) {
  SmtpServer server(dir_, secure());
  // Port 0 means that the server did not come up in time.
  ASSERT_NE(server.port(), 0);
  smtp_settings(server);
  // The recipients are out of alphabetical order on purpose of the check below: the first message
  // received must be the one of 1.CPR, whoever it is for.
  dir_.write("saida/1.CPR", letter("bia@exemplo.br"));
  dir_.write("saida/2.CPR", letter("ana@exemplo.br"));
  EXPECT_EQ(zrenvia(), 0) << errors();
  const auto received = server.received();
  ASSERT_EQ(received.size(), 2u) << errors();
  EXPECT_EQ(received[0].envelope, "secretaria@exemplo.br\nbia@exemplo.br\n");
  EXPECT_EQ(without_id(received[0].data), received_message("bia@exemplo.br"));
  EXPECT_EQ(without_id(received[1].data), received_message("ana@exemplo.br"));
  EXPECT_NE(message_id_of(received[0].data), message_id_of(received[1].data));
  EXPECT_EQ(outbox(), std::vector<std::string>{});
  EXPECT_EQ(sent(), (std::vector<std::string>{"1.CPR", "2.CPR"}));
  // What is kept is the letter as it was written, not the message made from it.
  EXPECT_EQ(read_file(dir_ / "enviadas/1.CPR"), letter("bia@exemplo.br"));
  EXPECT_EQ(output(), "Cartas enviadas 2\nCartas devolvidas 0\nCartas para tentar de novo 0\n");
  // The password must not show up in what the program reports.
  EXPECT_EQ(errors().find("segredo"), std::string::npos);
}

TEST_F(Zrenvia, ARefusedLetterIsReturnedAndALetterToldToWaitIsSentOnTheNextRun) {
  SmtpServer server(dir_, secure());
  // With no wait between tries, 4.CPR is due again as soon as the second run starts.
  smtp_settings(server, "INTERVALOTENTATIVA=0\n");
  dir_.write("saida/1.CPR", letter("bia@exemplo.br"));
  dir_.write("saida/2.CPR", letter("recusa@exemplo.br"));
  dir_.write("saida/3.CPR", "isto nao e uma carta\r\n");
  dir_.write("saida/4.CPR", letter("espera@exemplo.br"));
  // A good letter after the bad ones shows that a refusal, a malformed file and a request to wait
  // do not stop the pass.
  dir_.write("saida/5.CPR", letter("ana@exemplo.br"));
  // Returned and waiting letters are ordinary outcomes, so the exit code stays 0.
  EXPECT_EQ(zrenvia(), 0) << errors();
  EXPECT_EQ(sent(), (std::vector<std::string>{"1.CPR", "5.CPR"}));
  EXPECT_EQ(returned(), (std::vector<std::string>{"2.CPR", "2.CPR.txt", "3.CPR", "3.CPR.txt"}));
  EXPECT_EQ(read_file(dir_ / "devolvidas/2.CPR.txt"),
            "The letter 2.CPR was not sent: the way out refused it: 550 5.1.1 "
            "<recusa@exemplo.br>: no such mailbox here\n");
  EXPECT_EQ(read_file(dir_ / "devolvidas/3.CPR.txt"),
            "The letter 3.CPR was not sent: this file is not a letter: it does not begin with the "
            "envelope line MAIL FROM:<address>\n");
  EXPECT_EQ(outbox(), (std::vector<std::string>{".4.CPR.estado", "4.CPR"}));
  const std::string state = read_file(dir_ / "saida/.4.CPR.estado");
  EXPECT_NE(state.find("tentativas 1\n"), std::string::npos) << state;
  // "\nid " is four characters long, so the sum lands on the first character of the id. The line
  // break in front keeps the search from matching "id " in the middle of a line.
  const size_t id_at = state.find("\nid ") + 4;
  const std::string kept_id = state.substr(id_at, state.find('\n', id_at) - id_at);
  EXPECT_EQ(output(), "Cartas enviadas 2\nCartas devolvidas 2\nCartas para tentar de novo 1\n");
  for (const char* told : {"zrenvia: 2.CPR returned: the way out refused it: 550",
                           "zrenvia: 3.CPR returned: this file is not a letter",
                           "zrenvia: 4.CPR stays to be tried again: 451 4.3.0"}) {
    EXPECT_NE(errors().find(told), std::string::npos) << errors();
  }

  EXPECT_EQ(zrenvia(), 0) << errors();
  // The state file has to go along with the letter once it is sent.
  EXPECT_EQ(outbox(), std::vector<std::string>{});
  EXPECT_EQ(sent(), (std::vector<std::string>{"1.CPR", "4.CPR", "5.CPR"}));
  // Counts messages by envelope: bia, ana and espera once each. A letter of the first run sent
  // again by the second would show as 2.
  std::map<std::string, int> recipients;
  for (const auto& message : server.received()) ++recipients[message.envelope];
  EXPECT_EQ(recipients.size(), 3u);
  // The letter tried again goes with the Message-ID of its first try.
  EXPECT_EQ(message_id_of(server.received().back().data), kept_id);
  for (const auto& [envelope, count] : recipients) EXPECT_EQ(count, 1) << envelope;
}

TEST_F(Zrenvia, AServerThatIsDownMovesNothing) {
  int port = 0;
  {
    // The inner block starts a server only to learn a free port. Its end stops the server, so the
    // port is one where nothing listens any more.
    TempDir other;
    SmtpServer gone(other);
    port = gone.port();
  }
  settings("ENVIO=smtp\nSERVIDORSMTP=127.0.0.1\nSEGURANCASMTP=nenhuma\nPORTASMTP=" +
           std::to_string(port) + "\n");
  dir_.write("saida/1.CPR", letter("bia@exemplo.br"));
  EXPECT_EQ(zrenvia(), 1);
  // No ".1.CPR.estado" appears: a server that cannot be reached does not count as a try of the
  // letter.
  EXPECT_EQ(outbox(), std::vector<std::string>{"1.CPR"});
  EXPECT_EQ(sent(), std::vector<std::string>{});
  EXPECT_NE(errors().find("zrenvia: the SMTP server 127.0.0.1:" + std::to_string(port) +
                          " cannot be used: "),
            std::string::npos)
      << errors();
  EXPECT_EQ(output(), "Cartas enviadas 0\nCartas devolvidas 0\nCartas para tentar de novo 1\n");
}

TEST_F(Zrenvia, AConnectionCutDuringTheMessageLosesNoLetter) {
  SmtpServer server(dir_, secure());
  smtp_settings(server);
  dir_.write("saida/1.CPR", letter("bia@exemplo.br"));
  dir_.write("saida/2.CPR", letter("corta@exemplo.br"));
  dir_.write("saida/3.CPR", letter("ana@exemplo.br"));
  // The exit code is 1, unlike for a letter told to wait, because the way out itself failed and
  // the pass ended early.
  EXPECT_EQ(zrenvia(), 1);
  EXPECT_EQ(sent(), std::vector<std::string>{"1.CPR"});
  // Its outcome is unknown: it stays, to go again with its Message-ID, and
  // the letters after it wait for the next run.
  EXPECT_EQ(outbox(), (std::vector<std::string>{".2.CPR.estado", "2.CPR", "3.CPR"}));
  EXPECT_NE(errors().find("zrenvia: 2.CPR stays to be tried again: "), std::string::npos)
      << errors();
  // Two to try again: the letter that was cut off and 3.CPR, which has no state file since it was
  // not tried.
  EXPECT_EQ(output(), "Cartas enviadas 1\nCartas devolvidas 0\nCartas para tentar de novo 2\n");
}

TEST_F(Zrenvia, APasswordFileOthersCanReadOrNoneIsRefused) {
  SmtpServer server(dir_, secure());
  smtp_settings(server);
  dir_.write("saida/1.CPR", letter("bia@exemplo.br"));
  ::chmod((dir_ / "senha").c_str(), 0640);
  EXPECT_EQ(zrenvia(), 1);
  // Compared whole, so the program may say nothing else, such as a line for each letter.
  EXPECT_EQ(errors(), "zrenvia: the password file " + dir_ / "senha" +
                          " may be read by others (mode 0640); it is not used until only you can "
                          "read it: chmod 600 " +
                          dir_ / "senha" + "\n");
  fs::remove(dir_ / "senha");
  EXPECT_EQ(zrenvia(), 1);
  EXPECT_EQ(errors(), "zrenvia: the password file " + dir_ / "senha" +
                          " cannot be read: No such file or directory\n");
  // The password is checked before any letter is touched: the outbox keeps its letter without a
  // state file, and the server has taken nothing.
  EXPECT_EQ(outbox(), std::vector<std::string>{"1.CPR"});
  EXPECT_TRUE(server.received().empty());
}

TEST_F(Zrenvia, TheSendmailInterfaceTakesTheSameMessage) {
  SmtpServer server(dir_, secure());
  // msmtp looks for .msmtprc in the HOME handed to the program below, so the configuration of
  // whoever runs the tests is not used. That file holds a password, and msmtp wants it closed to
  // others.
  const std::string home = dir_.make_directory("casa");
  dir_.write("casa/.msmtprc", "account default\nhost 127.0.0.1\nport " +
                                  std::to_string(server.port()) +
                                  "\ntls on\ntls_starttls on\ntls_trust_file " + cert() +
                                  "\nauth on\nuser ana\npassword segredo\n");
  ::chmod((dir_ / "casa/.msmtprc").c_str(), 0600);
  // The server, the login and the trust file are known to msmtp alone; the program's own settings
  // name just the command.
  settings("ENVIO=sendmail\nSENDMAIL=/usr/bin/msmtp\n");
  dir_.write("saida/1.CPR", letter("bia@exemplo.br"));
  dir_.write("saida/2.CPR", letter("recusa@exemplo.br"));
  EXPECT_EQ(zrenvia({"--once"}, {"HOME=" + home}), 0) << errors();
  const auto received = server.received();
  ASSERT_EQ(received.size(), 1u) << errors();
  EXPECT_EQ(received[0].envelope, "secretaria@exemplo.br\nbia@exemplo.br\n");
  EXPECT_EQ(without_id(received[0].data), received_message("bia@exemplo.br"));
  EXPECT_EQ(sent(), std::vector<std::string>{"1.CPR"});
  EXPECT_EQ(returned(), (std::vector<std::string>{"2.CPR", "2.CPR.txt"}));
  // Looks only for the reply code, since the words around it come from msmtp.
  EXPECT_NE(read_file(dir_ / "devolvidas/2.CPR.txt").find("550"), std::string::npos)
      << read_file(dir_ / "devolvidas/2.CPR.txt");
}

TEST_F(Zrenvia, AServerWithoutEightBitMimeGetsTheBodyAsQuotedPrintable) {
  testing::ServerOptions options;
  // No certificate and no user are given, so this server asks for neither STARTTLS nor AUTH, and
  // the settings turn security off to match.
  options.seven_bit = true;
  SmtpServer server(dir_, options);
  settings("ENVIO=smtp\nSERVIDORSMTP=127.0.0.1\nSEGURANCASMTP=nenhuma\nPORTASMTP=" +
           std::to_string(server.port()) + "\n");
  dir_.write("saida/1.CPR", letter("bia@exemplo.br", "A reuni\xC3\xA3o = amanh\xC3\xA3\r\n"));
  dir_.write("saida/2.CPR", letter("ana@exemplo.br"));
  EXPECT_EQ(zrenvia(), 0) << errors();
  const auto received = server.received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_TRUE(
      received[0].data.ends_with("Content-Type: text/plain; charset=utf-8\r\n"
                                 "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
                                 "A reuni=C3=A3o =3D amanh=C3=A3\r\n"))
      << received[0].data;
  // An ASCII body still goes as it is.
  EXPECT_EQ(without_id(received[1].data), received_message("ana@exemplo.br"));
}

// Both programs work on one outbox at the same time. Enough letters are written for their runs to
// overlap, and each has a recipient of its own, so a letter sent twice shows as a count of 2 and a
// lost one as a missing envelope.
TEST_F(Zrenvia, TwoSendersAtOnceSendEveryLetterOnce) {
  SmtpServer server(dir_);
  settings("ENVIO=smtp\nSERVIDORSMTP=127.0.0.1\nSEGURANCASMTP=nenhuma\nPORTASMTP=" +
           std::to_string(server.port()) + "\n");
  for (int k = 1; k <= 300; ++k) {
    const std::string number = std::to_string(k);
    dir_.write("saida/" + number + ".CPR", letter(std::string("p").append(number).append("@b.br")));
  }
  std::vector<pid_t> senders;
  for (int k = 0; k < 2; ++k) {
    // Built by hand, since zrenvia() waits for the program to end and has one pair of output
    // files. start() returns while the first sender still runs, and each sender has its own error
    // file.
    testing::ProgramRun run;
    run.directory = dir_.path();
    run.system_directory = dir_ / "sys";
    run.arguments = {std::string(ZORAVE_BIN_DIR) + "/zrenvia", "--quiet", "--once"};
    run.output = "/dev/null";
    run.errors = dir_ / ("erros" + std::to_string(k) + ".txt");
    senders.push_back(testing::start(run));
  }
  for (const pid_t sender : senders) {
    int status = 0;
    ::waitpid(sender, &status, 0);
    // The exit status has a meaning only after a normal exit, so a sender killed by a signal fails
    // here as well.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::map<std::string, int> recipients;
  for (const auto& message : server.received()) ++recipients[message.envelope];
  EXPECT_EQ(recipients.size(), 300u);
  for (const auto& [envelope, count] : recipients) EXPECT_EQ(count, 1) << envelope;
  EXPECT_EQ(sent().size(), 300u);
  // Also shows that neither sender leaves a working file behind in the outbox.
  EXPECT_EQ(outbox(), std::vector<std::string>{});
}

TEST_F(Zrenvia, ADryRunChecksEveryLetterAndSendsNothing) {
  // No server is started for this test, so an exit code of 0 shows that a dry run does not need
  // one.
  settings("ENVIO=smtp\nSERVIDORSMTP=127.0.0.1\nPORTASMTP=1\n");
  dir_.write("saida/1.CPR", letter("bia@exemplo.br"));
  // Only the first envelope line is there, so the check fails at the second.
  dir_.write("saida/2.CPR", "MAIL FROM:<a@b>\r\n");
  EXPECT_EQ(zrenvia({"--dry-run"}), 0) << errors();
  EXPECT_TRUE(
      output().starts_with("1.CPR would be sent from <secretaria@exemplo.br> to "
                           "<bia@exemplo.br>, "))
      << output();
  EXPECT_NE(output().find("Cartas para enviar 1\nCartas para devolver 1\n"), std::string::npos);
  EXPECT_NE(errors().find("zrenvia: 2.CPR returned: this file is not a letter: its second line"),
            std::string::npos)
      << errors();
  // The report says "returned" for 2.CPR, yet both files stay where they were.
  EXPECT_EQ(outbox(), (std::vector<std::string>{"1.CPR", "2.CPR"}));
}

// Without --quiet the count of letters and the totals are spoken through
// the talking services (here the virtual platform's, in the letter
// preparer's test installation, whose synthesizer spells the words).
TEST_F(Zrenvia, SaysTheCountAndTheTotalsAloud) {
  TempDir work;
  // Works on a copy, so that the run leaves the fixture in the source tree as it was.
  fs::copy(fs::path(ZORAVE_SOURCE_DIR) / "tests/e2e/fixtures/letters", work.path(),
           fs::copy_options::recursive);
  work.write("saida/1.CPR", letter("bia@exemplo.br"));
  EXPECT_EQ(testing::run_in(work.path(), work.path(),
                            {std::string(ZORAVE_BIN_DIR) + "/zrenvia", "--dry-run", "--headless",
                             "--sound-log", "sons.txt"},
                            "/dev/null", "/dev/null"),
            0);
  const std::string sounds = read_file(work / "sons.txt");
  // The spelled form of "Cartas para", the start that all the counted phrases share.
  const std::string cartas = "synth [ /_C/ /_A/ /_R/ /_T/ /_A/ /_S][ /_P/ /_A/ /_R/ /_A]";
  size_t said = 0;
  for (size_t at = sounds.find(cartas); at != std::string::npos; at = sounds.find(cartas, at + 1))
    ++said;
  // "Cartas para enviar 1" at the start; "Cartas para enviar 1" and
  // "Cartas para devolver 0" at the end.
  EXPECT_EQ(said, 3u) << sounds;
  // The number is spoken as a word: "um" is the 1 of "Cartas para enviar 1".
  EXPECT_NE(sounds.find("words um"), std::string::npos) << sounds;
}

TEST_F(Zrenvia, TenThousandLettersOfTheLetterPreparerAreEachReceivedOnce) {
  const fs::path fixture = fs::path(ZORAVE_SOURCE_DIR) / "tests/e2e/fixtures/letters";
  TempDir work;
  fs::copy(fixture, work.path(), fs::copy_options::recursive);
  std::string list;
  // Each address occurs once in the list, so the envelope identifies the letter in the counts
  // below.
  for (int k = 0; k < 10000; ++k) list += "pessoa" + std::to_string(k) + "@exemplo.br\n";
  work.write("lista.txt", list);
  // Without the letters this run prepares, the rest of the test would have nothing to send, hence
  // the ASSERT.
  ASSERT_EQ(testing::run_in(
                work.path(), work.path(),
                {std::string(ZORAVE_BIN_DIR) + "/remalot", "--headless", "--keys", "keys.txt"},
                "/dev/null", "/dev/null"),
            0);
  SmtpServer server(dir_);
  settings("ENVIO=smtp\nSERVIDORSMTP=127.0.0.1\nSEGURANCASMTP=nenhuma\nPORTASMTP=" +
           std::to_string(server.port()) + "\n");
  // "--outbox" takes the place of the DIRENVIA that settings() wrote, which names the empty outbox
  // in `dir_`.
  EXPECT_EQ(zrenvia({"--once", "--outbox", work / "saida"}), 0) << errors();
  std::map<std::string, int> recipients;
  for (const auto& message : server.received()) {
    ++recipients[message.envelope];
    // The blank line in front ties the match to the start of the body. The lines "." and ".fim"
    // must arrive with a single dot: a doubled dot left in place, or a message cut at the lone
    // dot, would not match.
    EXPECT_NE(message.data.find("\r\n\r\nPrezados,\r\n\r\nA reuni\xC3\xA3o ser\xC3\xA1 "
                                "amanh\xC3\xA3.\r\n.\r\n.fim\r\n"),
              std::string::npos);
  }
  EXPECT_EQ(recipients.size(), 10000u);
  for (const auto& [envelope, count] : recipients) EXPECT_EQ(count, 1) << envelope;
  EXPECT_EQ(names_in(work / "saida").size(), 0u);
  // The sent letters go beside the outbox in use, in `work`, not in `dir_`.
  EXPECT_EQ(names_in(work / "enviadas").size(), 10000u);
}

}  // namespace
}  // namespace zorave
