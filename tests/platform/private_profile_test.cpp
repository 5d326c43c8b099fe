// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/private_profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace zorave::platform {
namespace {

// Given as the fallback, so that a key that is not found can be told from one with an empty value,
// which gives "".
const std::string kMissing = "<missing>";
// A settings file of any name: the reader knows none of its own.
const std::string kBareName = "FAMILIA.INI";

// Each test gets a new temporary directory, which most of them hand to PrivateProfile as its
// system directory.
class PrivateProfileTest : public ::testing::Test {
 protected:
  // Writes `bytes` unchanged to `name` in the temporary directory (UTF-8 name).
  std::string write(const std::string& name, const std::string& bytes) {
    // Returns the path of the written file, which get_string can take as it is.
    return temp_.write(name, bytes);
  }

  testing::TempDir temp_;
  // Needs temp_ to be built first, so the two members must stay in this order.
  const std::string& directory_ = temp_.path();
};

// One lookup in one file. The content is the raw bytes on disk, often UTF-8, while section, key
// and expected value are in cp1252.
struct Case {
  const char* what;
  std::string content;
  std::string section;
  std::string key;
  std::string expected;
};

// Blanks are trimmed before one pair of quotes is taken off, so blanks inside the quotes stay.
// Letter case is folded by cp1252 letters, not by a fixed distance: \xD7 and \xF7 lie 0x20 apart
// like \xC0 and \xE0, yet they are signs and must not match.
TEST_F(PrivateProfileTest, ReadsValuesOfTrickyFiles) {
  using namespace std::string_literals;
  const std::string long_value(300, 'v');
  std::string long_accented;
  // Makes 600 bytes on disk but 300 in cp1252. The limit of 254 applies to the converted value, so
  // 254 letters are left; cutting the UTF-8 bytes first would leave only 127.
  for (int i = 0; i < 300; ++i) long_accented += "\xC3\xA3";  // "ã" in UTF-8
  // Literals with NUL bytes inside need the s suffix, which keeps their full length; without it
  // the string would end at the first NUL.
  const Case cases[] = {
      {"plain", "[A]\nk=v\n", "A", "k", "v"},
      {"blanks around names and value", "  [ A ]\t\n \t k \t=  v w \t\n", "A", "k", "v w"},
      {"double quotes removed", "[A]\nk=\" v \"\n", "A", "k", " v "},
      {"single quotes removed", "[A]\nk = 'v' \n", "A", "k", "v"},
      {"only one pair removed", "[A]\nk=\"\"v\"\"\n", "A", "k", "\"v\""},
      {"inner quotes kept", "[A]\nk=\"a\"b\"\n", "A", "k", "a\"b"},
      {"mismatched quotes kept", "[A]\nk=\"v'\n", "A", "k", "\"v'"},
      {"lone quote kept", "[A]\nk=\"\n", "A", "k", "\""},
      {"quotes not around the whole value", "[A]\nk=\"a\" b\n", "A", "k", "\"a\" b"},
      {"empty value is not missing", "[A]\nk=\n", "A", "k", ""},
      {"empty quoted value", "[A]\nk= \"\" \n", "A", "k", ""},
      {"equals sign in value", "[A]\nk=a=b\n", "A", "k", "a=b"},
      {"semicolon inside value", "[A]\nk=a;b\n", "A", "k", "a;b"},
      {"blank inside key", "[A]\nmy key=v\n", "A", "MY KEY", "v"},
      // The names asked for are trimmed like the names in the file.
      {"blanks around the section asked for", "[ Spaced ]\nk=v\n", " Spaced \t", "k", "v"},
      {"blanks around the key asked for", "[A]\n k =v\n", "A", "\t k ", "v"},
      {"blanks inside the names asked for count", "[A B]\nk=v\n", "A  B", "k", kMissing},
      {"section case", "[zorave]\nk=v\n", "ZORAVE", "k", "v"},
      {"key case", "[A]\nPgmZorave=v\n", "A", "pgmzorave", "v"},
      {"accented section case", "[A\xC7\xC3O]\nk=v\n", "a\xE7\xE3o", "k", "v"},
      {"accented key case", "[A]\n\x8A\x8C\x8E\x9F\xC0\xDE=v\n", "A", "\x9A\x9C\x9E\xFF\xE0\xFE",
       "v"},
      {"times sign is no letter", "[A]\n\xD7=v\n", "A", "\xF7", kMissing},
      {"first duplicate key wins", "[A]\nk=1\nK=2\n", "A", "k", "1"},
      {"comment line skipped", "[A]\n;k=1\n  ; k=2\nk=3\n", "A", "k", "3"},
      {"commented section header is no section", "[B]\n;[A]\nk=1\n", "A", "k", kMissing},
      {"CR LF lines", "[A]\r\nk=v\r\nj=w\r\n", "A", "k", "v"},
      {"CR LF last line", "[A]\r\nk=v\r\n", "A", "k", "v"},
      {"lone CR at the end", "[A]\r\nk=v\r", "A", "k", "v"},
      {"no final line end", "[A]\nk=v", "A", "k", "v"},
      {"line without equals ignored", "[A]\nk\nk v\nk=v\n", "A", "k", "v"},
      {"key before any section", "k=top\n[A]\nj=1\n", "A", "k", kMissing},
      {"key before any section is not in an empty section", "k=top\n[A]\n", "", "k", kMissing},
      {"section without closing bracket", "[ A \nk=v\n", "A", "k", "v"},
      {"text after closing bracket", "[A] ; note\nk=v\n", "A", "k", "v"},
      {"key of another section", "[A]\nk=1\n[B]\nj=2\n", "A", "j", kMissing},
      {"second section", "[A]\nk=1\n[B]\nk=2\n", "B", "k", "2"},
      {"repeated section: first one is searched", "[A]\nk=1\n[B]\n[A]\nk=2\nj=3\n", "A", "k", "1"},
      {"repeated section: later keys ignored", "[A]\nk=1\n[B]\n[A]\nj=3\n", "A", "j", kMissing},
      {"empty key never matches", "[A]\n=v\n", "A", "", kMissing},
      {"missing section", "[A]\nk=v\n", "C", "k", kMissing},
      {"empty file", "", "A", "k", kMissing},
      {"long value cut", "[A]\nk=" + long_value + "\n", "A", "k", long_value.substr(0, 254)},
      {"long value cut after conversion", "[A]\nk=" + long_accented + "\n", "A", "k",
       std::string(254, '\xE3')},
      {"UTF-8 names and value", "[Configura\xC3\xA7\xC3\xA3o]\nm\xC3\xAAs=mar\xC3\xA7o\n",
       "Configura\xE7\xE3o", "m\xEAs", "mar\xE7o"},
      {"character without a cp1252 byte", "[A]\nk=\xE2\x86\x92\n", "A", "k", "?"},
      {"invalid UTF-8 byte kept", "[A]\nk=a\xE3 b\n", "A", "k", "a\xE3 b"},
      {"byte order mark", "\xEF\xBB\xBF[A]\nk=v\n", "A", "k", "v"},
      {"NUL ends a value", "[A]\nk=ab\0cd\n"s, "A", "k", "ab"},
      {"NUL bytes around", "\0\0\0\n[A]\n\0k=1\nk=2\0\n"s, "A", "k", "2"},
      {"binary garbage",
       "\x7F"
       "ELF\x02\x01\x01\0\0\0\0\xFF\xFE[\r\r\n=\x80\x81"s,
       "A", "k", kMissing},
      {"only NUL bytes", std::string(4096, '\0'), "A", "k", kMissing},
      {"huge line before the section", std::string(1 << 20, 'x') + "\n[A]\nk=v\n", "A", "k", "v"},
  };
  // One profile serves all the cases while case.ini is rewritten under it, so anything remembered
  // from the case before would show as a wrong value.
  PrivateProfile profile(directory_);
  for (const Case& c : cases) {
    const std::string path = write("case.ini", c.content);
    EXPECT_EQ(profile.get_string(c.section, c.key, kMissing, path), c.expected) << c.what;
  }
}

TEST_F(PrivateProfileTest, BareNameIsLookedForInTheSystemDirectory) {
  write(kBareName, "[ZORAVE]\nk=system\n");
  PrivateProfile profile(directory_);
  EXPECT_EQ(profile.system_directory(), directory_);
  EXPECT_EQ(profile.get_string("ZORAVE", "k", kMissing, kBareName), "system");
  // A slash at the end of the directory makes no difference to the lookup.
  PrivateProfile with_slash(directory_ + "/");
  EXPECT_EQ(with_slash.get_string("ZORAVE", "k", kMissing, kBareName), "system");
  // This directory is never made: a missing system directory gives the fallback, like a missing
  // file.
  PrivateProfile elsewhere(directory_ + "/nowhere");
  EXPECT_EQ(elsewhere.get_string("ZORAVE", "k", kMissing, kBareName), kMissing);
  // A name with a separator is a path, whatever the system directory is.
  EXPECT_EQ(elsewhere.get_string("ZORAVE", "k", kMissing, directory_ + "/" + kBareName), "system");
}

TEST_F(PrivateProfileTest, FallbackIsReturnedUnchangedWhenNothingIsFound) {
  PrivateProfile profile(directory_);
  // Longer than the 254 bytes at which a value from a file is cut; the fallback is not subject to
  // that limit.
  const std::string long_fallback(300, 'f');
  EXPECT_EQ(profile.get_string("A", "k", long_fallback, "MISSING.INI"), long_fallback);
  EXPECT_EQ(profile.get_string("A", "k", "", "MISSING.INI"), "");
}

TEST_F(PrivateProfileTest, ChangeIsSeenByTheNextLookup) {
  PrivateProfile profile(directory_);
  const std::string path = write(kBareName, "[A]\nk=old\n");
  EXPECT_EQ(profile.get_string("A", "k", kMissing, path), "old");
  // The new content is as long as the old, so a change of size cannot be what gives it away.
  write(kBareName, "[A]\nk=new\n");
  EXPECT_EQ(profile.get_string("A", "k", kMissing, path), "new");
  std::filesystem::remove(path);
  // Once the file is gone the fallback comes back, not the last value read.
  EXPECT_EQ(profile.get_string("A", "k", kMissing, path), kMissing);
}

TEST_F(PrivateProfileTest, FilesThatAreNotRegularReadAsMissing) {
  PrivateProfile profile(directory_);
  std::filesystem::create_directory(directory_ + "/DIR.INI");
  EXPECT_EQ(profile.get_string("A", "k", kMissing, "DIR.INI"), kMissing);
  // A named pipe with no writer would block a plain open.
  ASSERT_EQ(::mkfifo((directory_ + "/PIPE.INI").c_str(), 0600), 0);
  EXPECT_EQ(profile.get_string("A", "k", kMissing, "PIPE.INI"), kMissing);
  // The length 7 keeps the NUL and the x in the name. A name with a NUL inside finds nothing.
  EXPECT_EQ(profile.get_string("A", "k", kMissing, std::string("A.INI\0x", 7)), kMissing);
}

TEST_F(PrivateProfileTest, PathsAreWindows1252) {
  // "ação" is stored on disk in UTF-8 and named inside the system in cp1252.
  std::filesystem::create_directory(directory_ + "/a\xC3\xA7\xC3\xA3o");
  write("a\xC3\xA7\xC3\xA3o/" + kBareName, "[A]\nk=v\n");
  // The profile has to turn \xE7\xE3 into the UTF-8 bytes \xC3\xA7\xC3\xA3, or it would not find
  // the directory made above.
  PrivateProfile profile(directory_ + "/a\xE7\xE3o");
  EXPECT_EQ(profile.get_string("A", "k", kMissing, kBareName), "v");
}

TEST_F(PrivateProfileTest, ReadsAManyMegabyteFile) {
  std::string content = "[B]\n";
  // A line is 65 bytes long, so about 129,000 of them are needed to pass 8 MiB.
  const std::string filler = "key=" + std::string(60, 'x') + "\n";
  while (content.size() < (8u << 20)) content += filler;
  // This section lies beyond the first 8 MiB, so kLargestProfileRead must stay above the size of
  // this file for the key to be found.
  content += "[A]\nk=last\n";
  const std::string path = write("BIG.INI", content);
  PrivateProfile profile(directory_);
  EXPECT_EQ(profile.get_string("A", "k", kMissing, path), "last");
  EXPECT_EQ(profile.get_string("B", "key", kMissing, path), std::string(60, 'x'));
}

// A settings file is read up to the reader's limit: what lies beyond it is
// not there, and a huge file costs no more than the limit.
TEST_F(PrivateProfileTest, AHugeFileIsReadUpToTheLimit) {
  const std::string path = write("HUGE.INI", "[A]\nfirst=1\n");
  // The cast is needed because an int of 32 bits cannot be shifted by 32. The file becomes 4 GiB
  // long.
  std::filesystem::resize_file(path, std::uintmax_t{1} << 32);  // sparse: blank bytes
  {
    // Opening with both in and out keeps what the file holds; out alone would empty it and lose
    // the first key. The stream is closed at the end of the block, so the late key is in the file
    // before the lookups.
    std::ofstream out(path, std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(static_cast<std::streamoff>(kLargestProfileRead) + 10);
    // The line end in front closes the long run of zero bytes, so late would be a proper key of
    // [A] if it were read. It starts 11 bytes past the limit, and only the limit hides it.
    out << "\nlate=2\n";
  }
  PrivateProfile profile(directory_);
  EXPECT_EQ(profile.get_string("A", "first", kMissing, path), "1");
  EXPECT_EQ(profile.get_string("A", "late", kMissing, path), kMissing);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace zorave::platform
