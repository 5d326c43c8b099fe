#include "app/letter_writer.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <regex>

#include "app/family.h"
#include "platform/virtual/virtual_platform.h"
#include "tests/support/faulty_files.h"
#include "tests/support/temp_dir.h"

namespace zorave::app {
namespace {

using testing::read_file;
using testing::TempDir;

constexpr platform::DateTime kMarch5th{2009, 3, 5, 4, 9, 7, 3, 0};

std::string header_for(const std::string& user_name, const std::string& user_address,
                       const std::string& person_line, const std::string& subject = "Oi") {
  RunState state;
  state.user_name = user_name;
  state.user_address = user_address;
  state.person_line = person_line;
  state.subject = subject;
  return letter_header(state, kMarch5th);
}

TEST(LetterHeader, AddressesAndNames) {
  struct Case {
    const char* user_name;
    const char* user_address;
    const char* person_line;
    const char* expected;
  };
  const Case cases[] = {
      {"Ana", "ana@x.br", "bia@y.br",
       "MAIL FROM:<ana@x.br>\r\nRCPT TO:<bia@y.br>\r\nDATA\r\nDate: 5 Mar 2009 9:7:3\r\n"
       "From: \"Ana\" <ana@x.br>\r\nTo: bia@y.br\r\nSubject: Oi\r\n\r\n"},
      {"", "Ana Lima <ana@x.br> (casa)", "\"Bia\" <bia@y.br> trabalho",
       "MAIL FROM:<ana@x.br>\r\nRCPT TO:<bia@y.br>\r\nDATA\r\nDate: 5 Mar 2009 9:7:3\r\n"
       "From: <ana@x.br>\r\nTo: <bia@y.br>\r\nSubject: Oi\r\n\r\n"},
      // A ">" before the first "<" leaves no address at all.
      {"", "a>b<c", "x>y<z",
       "MAIL FROM:<>\r\nRCPT TO:\r\nDATA\r\nDate: 5 Mar 2009 9:7:3\r\n"
       "From: <>\r\nTo: \r\nSubject: Oi\r\n\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(header_for(c.user_name, c.user_address, c.person_line), c.expected) << c.user_address;
  }
}

TEST(LetterHeader, ShortenedSenderGivesTheSameLinesForLaterLetters) {
  RunState state;
  state.user_address = "Ana <ana@x.br>";
  state.person_line = "b@y";
  const std::string first = letter_header(state, kMarch5th);
  EXPECT_EQ(state.user_address, "<ana@x.br>");
  state.person_line = "b@y";
  EXPECT_EQ(letter_header(state, kMarch5th), first);
}

TEST(LetterHeader, TypedAndConfiguredTextIsWrittenInUtf8) {
  const std::string header = header_for("Jo\xE3o", "j@x", "p@y", "Reuni\xE3o");
  EXPECT_EQ(header.substr(header.find("From:")),
            "From: \"Jo\xC3\xA3o\" <j@x>\r\nTo: p@y\r\nSubject: Reuni\xC3\xA3o\r\n\r\n");
}

TEST(LetterHeader, DateLineHasNoLeadingZeros) {
  EXPECT_EQ(date_line({2010, 1, 1, 5, 10, 5, 9, 0}), "Date: 1 Jan 2010 10:5:9");
  EXPECT_EQ(date_line({1999, 12, 31, 5, 23, 59, 59, 999}), "Date: 31 Dec 1999 23:59:59");
}

// A letter writer on the virtual platform, writing into a temporary outbox.
class LetterWriterTest : public ::testing::Test {
 public:
  LetterWriterTest()
      : virtual_platform_(options()),
        family_(virtual_platform_.platform()),
        console_(family_.console()),
        prompts_(console_, family_.talk()),
        writer_(state_, files_, virtual_platform_.clock(), console_, prompts_) {
    state_.outbox = dir_.make_directory("outbox");
    state_.text_file_name = dir_.write("texto.txt", "Linha um\r\nLinha dois\n");
    state_.user_address = "eu@x.br";
    state_.subject = "Assunto";
  }

  static platform::VirtualOptions options() {
    platform::VirtualOptions o;
    o.start = kMarch5th;
    o.throw_at_end = true;
    return o;
  }

  void write_for(const std::string& person) {
    state_.person_line = person;
    writer_.write_letter();
  }

  std::vector<std::string> outbox_names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(state_.outbox)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string screen() { return virtual_platform_.window().dump_text(); }

  // The size of the headers of the letter to a@b in the current state.
  long long header_size() {
    RunState copy = state_;
    copy.person_line = "a@b";
    return static_cast<long long>(letter_header(copy, kMarch5th).size());
  }

  TempDir dir_;
  platform::VirtualPlatform virtual_platform_;
  testing::FaultyFileSystem files_;
  Family family_;
  console::Console& console_;
  Prompts prompts_;
  RunState state_;
  LetterWriter writer_;
};

TEST_F(LetterWriterTest, WritesTheWholeLetter) {
  write_for("ana@y.br");
  EXPECT_EQ(read_file(state_.outbox + "/1.CPR"),
            "MAIL FROM:<eu@x.br>\r\nRCPT TO:<ana@y.br>\r\nDATA\r\nDate: 5 Mar 2009 9:7:3\r\n"
            "From: <eu@x.br>\r\nTo: ana@y.br\r\nSubject: Assunto\r\n\r\n"
            "Linha um\r\nLinha dois\r\n.\r\n");
  EXPECT_EQ(outbox_names(), std::vector<std::string>{"1.CPR"});
}

TEST_F(LetterWriterTest, BodyIsCopiedUnchangedExceptForLinesBeginningWithADot) {
  const std::string binary("a\0b\xFF\xC3\xA3", 6);
  state_.text_file_name = dir_.write("body.txt", ".\n..x\n" + binary + "\n \t.\n.");
  state_.subject.clear();
  write_for("a@b");
  const std::string letter = read_file(state_.outbox + "/1.CPR");
  EXPECT_NE(letter.find("Subject: \r\n\r\n..\r\n...x\r\n" + binary + "\r\n \t.\r\n..\r\n.\r\n"),
            std::string::npos);
}

TEST_F(LetterWriterTest, EmptyTextGivesHeadersAndTheEndLine) {
  state_.text_file_name = dir_.write("vazio.txt", "");
  write_for("a@b");
  const std::string letter = read_file(state_.outbox + "/1.CPR");
  EXPECT_TRUE(letter.ends_with("Subject: Assunto\r\n\r\n.\r\n"));
}

TEST_F(LetterWriterTest, NumbersFollowTheFreeNames) {
  dir_.write("outbox/1.CPR", "x");
  dir_.write("outbox/3.CPR", "y");
  write_for("a@b");
  write_for("c@d");
  EXPECT_EQ(outbox_names(), (std::vector<std::string>{"1.CPR", "2.CPR", "3.CPR", "4.CPR"}));
  EXPECT_EQ(read_file(state_.outbox + "/3.CPR"), "y");
}

TEST_F(LetterWriterTest, TrailingSeparatorGivesTheSameNames) {
  state_.outbox += "/";
  write_for("a@b");
  write_for("c@d");
  EXPECT_EQ(outbox_names(), (std::vector<std::string>{"1.CPR", "2.CPR"}));
  EXPECT_EQ(state_.letter_number, 2);
}

TEST_F(LetterWriterTest, MissingTextFileWritesNothingAndSaysNothing) {
  state_.text_file_name = dir_ / "sumiu.txt";
  ::testing::internal::CaptureStderr();
  write_for("a@b");
  // Only standard error tells who got no letter.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            std::string(program_invocation_short_name) + ": the text file " + dir_ / "sumiu.txt" +
                " could not be opened again: no letter for a@b\n");
  EXPECT_TRUE(outbox_names().empty());
  EXPECT_EQ(screen().find("Faltou"), std::string::npos);
  EXPECT_FALSE(state_.text_file_name.empty());
}

TEST_F(LetterWriterTest, NameTakenAtTheLastMomentGoesToTheNextNumber) {
  files_.before_publish = [&](const std::string& name) {
    if (name.ends_with("/1.CPR")) dir_.write("outbox/1.CPR", "someone else's");
  };
  write_for("a@b");
  EXPECT_EQ(outbox_names(), (std::vector<std::string>{"1.CPR", "2.CPR"}));
  EXPECT_EQ(read_file(state_.outbox + "/1.CPR"), "someone else's");
  EXPECT_TRUE(read_file(state_.outbox + "/2.CPR").starts_with("MAIL FROM:"));
}

// Each failure is told on standard error with its reason, where "OUT"
// stands for the outbox and "TEXT" for the text file.
TEST_F(LetterWriterTest, FailuresLeaveNothingPartialEndTheLoopAndSayWhy) {
  struct Case {
    const char* name;
    std::function<void(LetterWriterTest&)> arrange;
    std::string reason;
  };
  const std::string written = "a letter could not be written in the outbox OUT: ";
  const Case cases[] = {
      {"missing outbox", [](LetterWriterTest& t) { t.state_.outbox += "/nowhere"; },
       "the outbox OUT cannot be used: No such file or directory"},
      {"empty outbox setting", [](LetterWriterTest& t) { t.state_.outbox.clear(); },
       "no outbox is named (set it with: zrfala config MENSIVO DIRENVIA DIRECTORY)"},
      {"no file can be made", [](LetterWriterTest& t) { t.files_.creation_error = EROFS; },
       "no letter can be made in the outbox OUT: Read-only file system"},
      {"disk full in the headers", [](LetterWriterTest& t) { t.files_.space_left = 40; },
       written + "No space left on device"},
      {"disk full in the body",
       [](LetterWriterTest& t) { t.files_.space_left = t.header_size() + 12; },
       written + "No space left on device"},
      {"disk full at the end line",
       [](LetterWriterTest& t) { t.files_.space_left = t.header_size() + 22 + 1; },
       written + "No space left on device"},
      {"completing fails", [](LetterWriterTest& t) { t.files_.fail_completion = true; },
       "a letter could not be completed in the outbox OUT: Input/output error"},
      {"read error in the body", [](LetterWriterTest& t) { t.files_.readable_left = 12; },
       "the text file TEXT could not be read"},
  };
  for (const Case& c : cases) {
    TempDir fresh;
    state_ = RunState{};
    state_.outbox = fresh.make_directory("outbox");
    state_.text_file_name = dir_.write("texto.txt", "Linha um\r\nLinha dois\n");
    files_ = testing::FaultyFileSystem{};
    c.arrange(*this);
    const std::string outbox = state_.outbox;
    ::testing::internal::CaptureStderr();
    write_for("a@b");
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(state_.text_file_name.empty()) << c.name;
    if (std::filesystem::is_directory(outbox)) {
      EXPECT_TRUE(std::filesystem::is_empty(outbox)) << c.name;
    }
    std::string reason = std::regex_replace(c.reason, std::regex("OUT"), outbox);
    reason = std::regex_replace(reason, std::regex("TEXT"), dir_ / "texto.txt");
    EXPECT_EQ(told, std::string(program_invocation_short_name) + ": " + reason + "\n") << c.name;
  }
  EXPECT_NE(screen().find("Faltou espa\xC3\xA7o no disco"), std::string::npos);
}

TEST_F(LetterWriterTest, AReasonThatRepeatsIsToldOnce) {
  state_.outbox = dir_ / "nowhere";
  ::testing::internal::CaptureStderr();
  for (int letter = 0; letter < 2; ++letter) {
    state_.text_file_name = dir_ / "texto.txt";
    write_for("a@b");
  }
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(told, std::string(program_invocation_short_name) + ": the outbox " + dir_ / "nowhere" +
                      " cannot be used: No such file or directory\n");
}

// A real full disk: a tiny file system mounted for the test (needs root).
TEST_F(LetterWriterTest, RealFullDiskLeavesNoPartialLetter) {
  const std::string mount_point = dir_.make_directory("small");
  if (::geteuid() != 0 ||
      ::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=16k,nr_inodes=64") != 0) {
    GTEST_SKIP() << "cannot mount a small file system here";
  }
  state_.outbox = mount_point;
  dir_.write("small/1.CPR", std::string(8 * 1024, 'x'));
  state_.text_file_name = dir_.write("big.txt", std::string(12 * 1024, 'y') + "\n");
  write_for("a@b");
  const auto names = outbox_names();
  ::umount(mount_point.c_str());
  EXPECT_EQ(names, std::vector<std::string>{"1.CPR"});
  EXPECT_TRUE(state_.text_file_name.empty());
  EXPECT_NE(screen().find("Faltou espa\xC3\xA7o no disco"), std::string::npos);
}

TEST_F(LetterWriterTest, KeysWaitingAfterALetterAreDropped) {
  for (uint8_t k : {'a', 'b', 'c'}) console_.key_queue().push(k);
  write_for("a@b");
  EXPECT_TRUE(console_.key_queue().empty());
}

}  // namespace
}  // namespace zorave::app
