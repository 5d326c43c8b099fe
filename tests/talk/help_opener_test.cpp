// SPDX-License-Identifier: GPL-3.0-or-later
#include "talk/help_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio/wave_player.h"
#include "platform/posix/posix_shell.h"
#include "platform/virtual/virtual_platform.h"
#include "tests/support/family_fixture.h"
#include "tests/support/temp_dir.h"

namespace zorave::talk {
namespace {

using platform::ShellRequest;
using testing::read_file;
using testing::TempDir;

// Characters a command interpreter would act on.
const std::string kHostile = "a b'\"; rm -rf ~ $(reboot) `id` &|<>*?\\ $HOME";

// The link opener on the virtual platform, with a settings file of its own;
// what it starts is read from the virtual shell's record.
class HelpOpenerTest : public ::testing::Test {
 protected:
  // Writes the settings before building the family, then fills the raw pointers below. Nothing
  // else in the fixture may be used until this has run, and a test that wants another shell must
  // set `shell` first.
  void start(const std::string& settings) {
    dir_.write("sys/" + config::kSettingsFileName, settings);
    testing::FamilySetup setup;
    setup.system_directory = dir_ / "sys";
    setup.shell = shell;
    setup.sound_log = dir_ / "sound.log";
    family_ = std::make_unique<testing::VirtualFamily>(std::move(setup));
    virtual_ = &family_->simulation();
    talk_ = &family_->family().talk();
    talk_->wait_for_engine_speech();
    opener_ = &family_->family().opener();
  }
  const std::vector<ShellRequest>& requests() { return virtual_->shell().requests(); }
  std::string working_directory() { return virtual_->platform().files.current_directory(); }
  // The error beeps heard so far, from the sound log.
  int beeps() {
    const std::string log = read_file(dir_ / "sound.log");
    int count = 0;
    // The newline is part of the pattern, so only log lines that end in " beep" are counted.
    for (size_t at = log.find(" beep\n"); at != std::string::npos;
         at = log.find(" beep\n", at + 1)) {
      ++count;
    }
    return count;
  }

  TempDir dir_;
  platform::Shell* shell = nullptr;  // the virtual platform's when not set
  std::unique_ptr<testing::VirtualFamily> family_;
  // These three point into family_ and are valid only while it lives.
  platform::VirtualPlatform* virtual_ = nullptr;
  TalkingServices* talk_ = nullptr;
  HelpOpener* opener_ = nullptr;
};

TEST_F(HelpOpenerTest, WordsOpenByTheirKind) {
  start("[ZORAVE]\nPROG.HTM=navegador\nPROG.DOC=/opt/escritor/escreve\nPROG.TXT=editor\n");
  // Program words without a directory are expected with the working directory in front, so they
  // are not searched for elsewhere.
  const std::string here = working_directory() + "/";
  struct Case {
    std::string word;
    ShellRequest started;
  };
  const std::vector<Case> cases = {
      // An address without its scheme gets one, so that no opener takes it
      // for a file name.
      {"www.exemplo.com.br", {"navegador", {"http://www.exemplo.com.br"}}},
      {"http://a.org/x?y=1&z=2", {"navegador", {"http://a.org/x?y=1&z=2"}}},
      {"https://a.org", {"navegador", {"https://a.org"}}},
      // Web prefixes count only in lower case.
      {"WWW.A.ORG", {"xdg-open", {"WWW.A.ORG"}}},
      {"report.doc", {"/opt/escritor/escreve", {"report.doc"}}},
      {"Relat\xF3rio.Doc", {"/opt/escritor/escreve", {"Relat\xF3rio.Doc"}}},
      {"notas.txt.bak", {"editor", {"notas.txt.bak"}}},  // the first "." counts
      {"foto.png", {"xdg-open", {"foto.png"}}},
      {"setup.exe", {here + "setup.exe", {}}},
      {"JOGO.COM", {here + "JOGO.COM", {}}},
      {"executar", {here + "executar", {}}},  // no ".": the first three letters
      {"/opt/jogo/jogo.exe", {"/opt/jogo/jogo.exe", {}}},
      {"c:\\jogos\\setup.exe", {"./c:\\jogos\\setup.exe", {}}},
      {kHostile + ".txt", {"editor", {kHostile + ".txt"}}},
  };
  for (const Case& c : cases) opener_->open_link_or_help(c.word);
  // Stops the test here if a word started nothing or started twice, since the loop below pairs
  // requests and cases by index.
  ASSERT_EQ(requests().size(), cases.size());
  for (size_t k = 0; k < cases.size(); ++k) {
    EXPECT_EQ(requests()[k], cases[k].started) << cases[k].word;
  }
  EXPECT_EQ(beeps(), 0);
}

TEST_F(HelpOpenerTest, WithoutWebProgramAWebAddressOpensNothingWithTheErrorBeep) {
  start("[ZORAVE]\nPROG.DOC=escritor\n");
  // There is no PROG.HTM, and the address must not fall back to xdg-open or to the rule for its
  // "exe" letters. The document after it shows that the failure does not affect later words.
  opener_->open_link_or_help("www.exemplo.com.br");
  opener_->open_link_or_help("report.doc");
  EXPECT_EQ(requests(), (std::vector<ShellRequest>{{"escritor", {"report.doc"}}}));
  EXPECT_EQ(beeps(), 1);
}

TEST_F(HelpOpenerTest, ProgramThatDoesNotStartGivesTheErrorBeep) {
  start("[ZORAVE]\nPROG.TXT=editor\n");
  // The virtual shell still records the request when told to fail, so the test sees both the
  // attempt and the beep.
  virtual_->shell().set_result(false);
  opener_->open_link_or_help("notas.txt");
  EXPECT_EQ(requests(), (std::vector<ShellRequest>{{"editor", {"notas.txt"}}}));
  EXPECT_EQ(beeps(), 1);
}

TEST_F(HelpOpenerTest, LongWordIsCutTo255Characters) {
  start("[ZORAVE]\n");
  opener_->open_link_or_help("a.pdf" + std::string(300, 'x'));
  ASSERT_EQ(requests().size(), 1u);
  // "a.pdf" takes 5 of the 255 characters, which leaves 250 of the 300 x's.
  EXPECT_EQ(requests()[0].arguments.at(0), "a.pdf" + std::string(250, 'x'));
}

TEST(WordExtension, ThreeCharactersAfterTheFirstDotUpperCased) {
  EXPECT_EQ(word_extension("a.doc"), "DOC");
  EXPECT_EQ(word_extension("a.h"), "H");
  EXPECT_EQ(word_extension("a."), "");
  // Upper-casing covers accented Latin-1 letters too: E7 becomes C7 and E3 becomes C3.
  EXPECT_EQ(word_extension("x.\xE7\xE3o"), "\xC7\xC3O");
  // Without a "." the word's own first letters are taken, which is why "executar" counts as EXE
  // and runs as a program.
  EXPECT_EQ(word_extension("ex"), "EX");
  EXPECT_EQ(word_extension(""), "");
}

// A program that writes its argument count and arguments into `args` next
// to itself, finishing with a rename so that the file appears whole.
std::string write_recorder(const TempDir& dir, const std::string& name) {
  // The count goes on the first line, then each argument in angle brackets on its own line. Given
  // no arguments, printf still applies its format once, so the record is "0" followed by an empty
  // "<>".
  const std::string path = dir.write(name,
                                     "#!/bin/sh\n"
                                     "out=\"$(dirname \"$0\")/args\"\n"
                                     "{ printf '%s\\n' \"$#\"; printf '<%s>\\n' \"$@\"; } "
                                     "> \"$out.tmp\"\n"
                                     "mv \"$out.tmp\" \"$out\"\n");
  ::chmod(path.c_str(), 0755);
  return path;
}

// What the recorder wrote, once it has (giving up after a generous while).
std::string recorded(const TempDir& dir) {
  // The started program runs on its own, so its file is awaited here, looking every 5 ms for up to
  // 20 seconds.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(dir / "args") && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return read_file(dir / "args");
}

TEST_F(HelpOpenerTest, ProgramGetsTheHostileWordAsOneArgumentUnchanged) {
  const TempDir bin;
  const std::string recorder = write_recorder(bin, "recorder");
  platform::PosixShell posix;
  // Real processes are started from here on, so this must come before start(), which hands the
  // shell to the family.
  shell = &posix;
  start("[ZORAVE]\nPROG.TXT=" + recorder + "\n");
  opener_->open_link_or_help(kHostile + "\xE7.txt");
  // The word arrives in UTF-8, as the system's other names do.
  EXPECT_EQ(recorded(bin), "1\n<" + kHostile + "\xC3\xA7.txt>\n");
}

TEST_F(HelpOpenerTest, ProgramWordRunsWithoutArguments) {
  const TempDir bin;
  const std::string recorder = write_recorder(bin, "instala.exe");
  platform::PosixShell posix;
  shell = &posix;
  start("[ZORAVE]\n");
  // The path is absolute, so it is run as it stands, without the working directory in front.
  opener_->open_link_or_help(recorder);
  EXPECT_EQ(recorded(bin), "0\n<>\n");
}

TEST(PosixShell, FailureToStartIsReportedOnStandardError) {
  platform::PosixShell shell;
  ::testing::internal::CaptureStderr();
  // Three ways to fail: a path that does not exist, a bare command name that is not found, and an
  // empty name. For the last one only the return value is checked.
  EXPECT_FALSE(shell.open("/nonexistent/zorave-program", {"x"}));
  EXPECT_FALSE(shell.open("zorave-no-such-command-anywhere", {}));
  EXPECT_FALSE(shell.open("", {}));
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("cannot start /nonexistent/zorave-program"), std::string::npos) << errors;
  EXPECT_NE(errors.find("cannot start zorave-no-such-command-anywhere"), std::string::npos);
}

TEST(PosixShell, ChildErrorsGoWhereTheShellWasToldToSendThem) {
  const TempDir bin;
  // Writes on both outputs, then records that it has.
  const std::string chatty = bin.write("chatty",
                                       "#!/bin/sh\n"
                                       "echo chatty-out; echo chatty-err >&2\n"
                                       "echo done > \"$(dirname \"$0\")/args\"\n");
  ::chmod(chatty.c_str(), 0755);
  for (const auto errors : {platform::PosixShell::ChildErrors::kProgramsOwn,
                            platform::PosixShell::ChildErrors::kDiscarded}) {
    // The file left by the previous round would end the wait in recorded() before the new program
    // had written anything.
    std::filesystem::remove(bin / "args");
    platform::PosixShell shell(errors);
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(shell.open(chatty, {}));
    // Must come before the captured output is read: the script writes its record after both echo
    // lines, so by then its output is complete.
    EXPECT_EQ(recorded(bin), "done\n");
    const std::string written = ::testing::internal::GetCapturedStderr();
    // The child's standard output is not passed on under either setting; the setting decides only
    // about its errors.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    const bool kept = errors == platform::PosixShell::ChildErrors::kProgramsOwn;
    EXPECT_EQ(written, kept ? "chatty-err\n" : "");
  }
}

}  // namespace
}  // namespace zorave::talk
