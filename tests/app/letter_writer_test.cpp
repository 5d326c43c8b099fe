// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/letter_writer.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <regex>

#include "app/family.h"
#include "platform/host.h"
#include "platform/virtual/virtual_platform.h"
#include "tests/support/faulty_files.h"
#include "tests/support/temp_dir.h"

namespace zorave::app {
namespace {

using testing::read_file;
using testing::TempDir;

// Checks how a letter's headers are built, which addresses are refused, and how letters reach the
// outbox. The header tests call the functions directly on a RunState; the others run a
// LetterWriter over a file system that can be told to fail, then look at the outbox, the screen,
// standard error and the state. A failure that must end the run of letters shows as an emptied
// text_file_name in that state. The fixed start time makes the Date line predictable.
constexpr platform::DateTime kMarch5th{2009, 3, 5, 4, 9, 7, 3, 0};

// Builds a fresh state for each call, because letter_header shortens the sender's address in the
// state it is given and one case would otherwise affect the next.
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

// The inputs hold a single byte E3, the Latin-1 letter a with a tilde; the header must hold its
// two UTF-8 bytes, C3 A3.
TEST(LetterHeader, TypedAndConfiguredTextIsWrittenInUtf8) {
  const std::string header = header_for("Jo\xE3o", "j@x", "p@y", "Reuni\xE3o");
  EXPECT_EQ(header.substr(header.find("From:")),
            "From: \"Jo\xC3\xA3o\" <j@x>\r\nTo: p@y\r\nSubject: Reuni\xC3\xA3o\r\n\r\n");
}

TEST(LetterHeader, DateLineHasNoLeadingZeros) {
  // The fourth number is the day of the week; neither it nor the milliseconds at the end reach the
  // line.
  EXPECT_EQ(date_line({2010, 1, 1, 5, 10, 5, 9, 0}), "Date: 1 Jan 2010 10:5:9");
  EXPECT_EQ(date_line({1999, 12, 31, 5, 23, 59, 59, 999}), "Date: 31 Dec 1999 23:59:59");
}

// A person line or a sender address that could end a header line and
// forge another makes no letter; a TAB only passes as blank space in a
// display name, which never reaches the envelope.
TEST(LetterHeader, TextsThatCouldForgeHeaderLinesAreRefused) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    bool refused;
  };
  // The s suffix keeps the zero byte and what follows it: as a plain literal the text would end
  // after "a" and hold nothing to refuse. The TAB rows show that its place decides: it passes
  // inside the quoted name but not in a bare address or between the brackets. The last row is
  // exactly as long as allowed.
  const Case cases[] = {
      {"Carl@x\r\rSubject: fake", true},
      {"a\0b@x"s, true},
      {"a\x7F@x", true},
      {"a\x1B@x", true},
      {"\"Ana\x01\" <ana@x>", true},
      {"ana\t@x", true},
      {"\"Ana\" <ana\t@x>", true},
      {"\"Ana\tLima\" <ana@x>", false},
      {"Jo\xE3o Lima <j@x> (casa)", false},
      {std::string(kLongestPersonLine, 'a'), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!person_line_fault(c.text).empty(), c.refused) << c.text;
    EXPECT_EQ(!address_fault(c.text).empty(), c.refused) << c.text;
  }
  EXPECT_EQ(person_line_fault(std::string(kLongestPersonLine + 1, 'a')),
            "is longer than 1000 bytes, more than a mail address can be");
  // Bytes are counted from 1: "Carl@x" fills six, so the first carriage return is byte 7.
  EXPECT_EQ(person_line_fault("Carl@x\r\rSubject: fake"),
            "holds a control character (0x0D at byte 7)");
  // The second argument says whether a TAB may pass.
  EXPECT_EQ(control_character_fault("Ana\tLima", true), "");
  EXPECT_EQ(control_character_fault("Ana\tLima", false), "a control character (0x09 at byte 4)");
}

// One line of `size` bytes and its line end, made as it is read: a line
// longer than any memory the test could afford to hold.
class GeneratedLine : public platform::InputFile {
 public:
  // The extra byte is the line end, so a size of 3 gives four bytes in all.
  explicit GeneratedLine(uint64_t size) : left_(size + 1) {}
  bool read_line(std::string&) override { return false; }
  // Fills the buffer with "x" and puts the line end in the very last byte. With a size of 3 and a
  // buffer of 2, the calls give "xx", then "x" and the line end, then 0 bytes.
  size_t read(char* buffer, size_t size) override {
    const auto count = static_cast<size_t>(std::min<uint64_t>(size, left_));
    std::fill_n(buffer, count, 'x');
    if (count > 0 && count == left_) buffer[count - 1] = '\n';
    left_ -= count;
    return count;
  }
  size_t skip(size_t) override { return 0; }
  bool at_end() override { return left_ == 0; }
  bool failed() const override { return false; }

 private:
  uint64_t left_;
};

// The faulty file system, where one more name opens a generated line.
class LetterFiles : public testing::FaultyFileSystem {
 public:
  std::string generated_name;
  uint64_t generated_size = 0;
  // Only the generated name is served here; every other path still goes through the faulty file
  // system and meets whatever faults a test has set.
  std::unique_ptr<platform::InputFile> open_read(const std::string& path) override {
    if (path == generated_name) return std::make_unique<GeneratedLine>(generated_size);
    return FaultyFileSystem::open_read(path);
  }
};

// A letter writer on the virtual platform, writing into a temporary outbox.
class LetterWriterTest : public ::testing::Test {
 public:
  LetterWriterTest()
      : virtual_platform_(options()),
        family_(virtual_platform_.platform()),
        console_(family_.console()),
        prompts_(console_, family_.talk()),
        writer_(state_, files_, virtual_platform_.clock(), console_, prompts_) {
    // The writer works on this very state, not on a copy: tests change it after construction and
    // read back what the writer left in it.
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
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string screen() { return virtual_platform_.window().dump_text(); }

  // The size of the headers of the letter to a@b in the current state.
  long long header_size() {
    // A copy is measured, since building the header would shorten the sender in the state under
    // test.
    RunState copy = state_;
    copy.person_line = "a@b";
    return static_cast<long long>(letter_header(copy, kMarch5th).size());
  }

  // Members are built in the order they are declared. The platform must come before the family
  // that runs on it, and the files, prompts and state before the writer that is given them, so
  // keep this order.
  TempDir dir_;
  platform::VirtualPlatform virtual_platform_;
  LetterFiles files_;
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
  // The length is given because the text holds a zero byte, where a plain literal would stop.
  const std::string binary("a\0b\xFF\xC3\xA3", 6);
  // In mail a line holding only "." ends the message, so a "." that begins a line is doubled: "."
  // becomes ".." and "..x" becomes "...x". The line with blanks before its dot stays as it is. The
  // last "." has no line end of its own and gets one, before the real end line.
  state_.text_file_name = dir_.write("body.txt", ".\n..x\n" + binary + "\n \t.\n.");
  state_.subject.clear();
  write_for("a@b");
  const std::string letter = read_file(state_.outbox + "/1.CPR");
  EXPECT_NE(letter.find("Subject: \r\n\r\n..\r\n...x\r\n" + binary + "\r\n \t.\r\n..\r\n.\r\n"),
            std::string::npos);
}

// Lines of any length reach the letter whole, also where a line end, a
// CR LF or a line's first "." falls on the border of two pieces of reading.
TEST_F(LetterWriterTest, LinesOfAnyLengthAreCopiedWhole) {
  const std::string long_line(3 * platform::kLongestLine, 'L');
  // One byte short of a reading piece, so that the next character is the last one of the first
  // piece and whatever follows it opens the second.
  const std::string first_piece(kBodyPieceSize - 1, 'p');
  struct Case {
    const char* what;
    std::string text;
    std::string body;
  };
  // In "dot in a line's middle" the dot opens the second piece but not a line, so it is not
  // doubled. A lone CR is no line end, so the dot after it stays single as well. A CR that ends
  // the text is completed to one CR LF, and a byte-order mark is removed before the first
  // character is tested for a dot.
  const Case cases[] = {
      {"three megabyte line", long_line + "\n.\nfim", long_line + "\r\n..\r\nfim\r\n"},
      {"CR LF split", first_piece + "\r\n.a\r\n", first_piece + "\r\n..a\r\n"},
      {"dot after a split LF", first_piece + "\n.b\n", first_piece + "\r\n..b\r\n"},
      {"lone CR at a split", first_piece + "\r.c\n", first_piece + "\r.c\r\n"},
      {"dot in a line's middle", first_piece + "p.d\n", first_piece + "p.d\r\n"},
      {"CR at the end of the file", "e\r", "e\r\n"},
      {"byte order mark before a dot", "\xEF\xBB\xBF.f\n", "..f\r\n"},
  };
  for (const Case& c : cases) {
    TempDir fresh;
    state_.outbox = fresh.make_directory("outbox");
    // Numbering goes on from the state, so without this reset the letter in the fresh outbox would
    // not be 1.CPR.
    state_.letter_number = 0;
    state_.text_file_name = dir_.write("texto.txt", c.text);
    write_for("a@b");
    const std::string letter = read_file(state_.outbox + "/1.CPR");
    EXPECT_TRUE(letter.ends_with("Subject: Assunto\r\n\r\n" + c.body + ".\r\n")) << c.what;
    // A name still in place shows that the writer met no failure.
    EXPECT_FALSE(state_.text_file_name.empty()) << c.what;
  }
}

// The writer never holds a line: what it hands to the letter at once stays
// within its buffer, whatever the length of the line.
TEST_F(LetterWriterTest, AHugeLineCostsNoMoreMemoryThanAShortOne) {
  files_.generated_name = "gerada.txt";
  files_.generated_size = 16 * platform::kLongestLine;
  state_.text_file_name = files_.generated_name;
  write_for("a@b");
  const std::string name = state_.outbox + "/1.CPR";
  EXPECT_EQ(std::filesystem::file_size(name),
            static_cast<uint64_t>(header_size()) + files_.generated_size + 5);
  // A piece can at most double, as when it is all line ends and each LF becomes CR LF; the bound
  // allows two bytes more.
  EXPECT_LE(files_.largest_write, 2 * kBodyPieceSize + 2);
}

TEST_F(LetterWriterTest, TheOutboxIsSynchronizedOnceAfterItsLetters) {
  // With no letter written there is nothing to synchronize, and a second call after the letters
  // adds nothing either: two letters and three calls leave one entry.
  writer_.finish();
  EXPECT_TRUE(files_.synced_directories.empty());
  write_for("a@b");
  write_for("c@d");
  writer_.finish();
  writer_.finish();
  EXPECT_EQ(files_.synced_directories, std::vector<std::string>{state_.outbox});

  files_.sync_error = EIO;
  write_for("e@f");
  ::testing::internal::CaptureStderr();
  writer_.finish();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            platform::host_program_name() + ": the letters' names in the outbox " + state_.outbox +
                " could not be made lasting: Input/output error\n");
  // A failed synchronization counts like a failed letter: it ends the run and shows the disk
  // message.
  EXPECT_TRUE(state_.text_file_name.empty());
  EXPECT_NE(screen().find("Faltou espa\xC3\xA7o no disco"), std::string::npos);
}

TEST_F(LetterWriterTest, EmptyTextGivesHeadersAndTheEndLine) {
  state_.text_file_name = dir_.write("vazio.txt", "");
  write_for("a@b");
  const std::string letter = read_file(state_.outbox + "/1.CPR");
  EXPECT_TRUE(letter.ends_with("Subject: Assunto\r\n\r\n.\r\n"));
}

// With 1 and 3 taken, the first letter gets 2 and the second steps over 3 to 4. A file already
// there is never overwritten.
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
            platform::host_program_name() + ": the text file " + dir_ / "sumiu.txt" +
                " could not be opened again: no letter for a@b\n");
  EXPECT_TRUE(outbox_names().empty());
  EXPECT_EQ(screen().find("Faltou"), std::string::npos);
  // Unlike a read error halfway through, a text file that cannot be opened costs only this letter:
  // the name stays, so the run can go on.
  EXPECT_FALSE(state_.text_file_name.empty());
}

TEST_F(LetterWriterTest, NameTakenAtTheLastMomentGoesToTheNextNumber) {
  // The other file appears after the writer has found number 1 free and before its letter gets
  // that name, so the clash can only be noticed while publishing.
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
  // The body takes 22 bytes in the letter: 10 for "Linha um" and 12 for "Linha dois", each with CR
  // LF. Room for 12 bytes after the headers therefore runs out inside the second line, and room
  // for 22 + 1 leaves space for the final dot but not its line end. The 40 bytes run out in the
  // Date line, and a limit of 12 readable bytes stops the reading inside the second line of the
  // text.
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
    // The row before has emptied the text file's name and may have left a fault set, so state and
    // files both start anew.
    state_ = RunState{};
    state_.outbox = fresh.make_directory("outbox");
    state_.text_file_name = dir_.write("texto.txt", "Linha um\r\nLinha dois\n");
    files_ = LetterFiles{};
    // Runs after the resets, which would undo it, and header_size must measure the state that the
    // letter will really use.
    c.arrange(*this);
    // Taken after the row's arrangement, so that OUT stands for the path as changed, with
    // "/nowhere" at its end in the first row.
    const std::string outbox = state_.outbox;
    ::testing::internal::CaptureStderr();
    write_for("a@b");
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(state_.text_file_name.empty()) << c.name;
    // The rows with a missing or an empty outbox have no directory to look into.
    if (std::filesystem::is_directory(outbox)) {
      EXPECT_TRUE(std::filesystem::is_empty(outbox)) << c.name;
    }
    std::string reason = std::regex_replace(c.reason, std::regex("OUT"), outbox);
    reason = std::regex_replace(reason, std::regex("TEXT"), dir_ / "texto.txt");
    EXPECT_EQ(told, platform::host_program_name() + ": " + reason + "\n") << c.name;
  }
  EXPECT_NE(screen().find("Faltou espa\xC3\xA7o no disco"), std::string::npos);
}

TEST_F(LetterWriterTest, AReasonThatRepeatsIsToldOnce) {
  state_.outbox = dir_ / "nowhere";
  ::testing::internal::CaptureStderr();
  for (int letter = 0; letter < 2; ++letter) {
    // Put back for each letter, because the failure before has emptied it.
    state_.text_file_name = dir_ / "texto.txt";
    write_for("a@b");
  }
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(told, platform::host_program_name() + ": the outbox " + dir_ / "nowhere" +
                      " cannot be used: No such file or directory\n");
}

// A real full disk: a tiny file system mounted for the test (needs root).
TEST_F(LetterWriterTest, RealFullDiskLeavesNoPartialLetter) {
  const std::string mount_point = dir_.make_directory("small");
  // The mount is tried only as root, and where it fails the test is skipped instead of failing.
  if (::geteuid() != 0 ||
      ::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=16k,nr_inodes=64") != 0) {
    GTEST_SKIP() << "cannot mount a small file system here";
  }
  state_.outbox = mount_point;
  // Half of the 16 KB is taken beforehand, so the text of 12 KB cannot fit in what remains.
  dir_.write("small/1.CPR", std::string(8 * 1024, 'x'));
  state_.text_file_name = dir_.write("big.txt", std::string(12 * 1024, 'y') + "\n");
  write_for("a@b");
  // The names must be read before unmounting, which takes the small file system and its files out
  // of sight.
  const auto names = outbox_names();
  ::umount(mount_point.c_str());
  EXPECT_EQ(names, std::vector<std::string>{"1.CPR"});
  EXPECT_TRUE(state_.text_file_name.empty());
  EXPECT_NE(screen().find("Faltou espa\xC3\xA7o no disco"), std::string::npos);
}

TEST_F(LetterWriterTest, KeysWaitingAfterALetterAreDropped) {
  // These keys stand for typing done while the letter is being written; a letter that succeeds
  // must clear them too.
  for (uint8_t k : {'a', 'b', 'c'}) console_.key_queue().push(k);
  write_for("a@b");
  EXPECT_TRUE(console_.key_queue().empty());
}

}  // namespace
}  // namespace zorave::app
