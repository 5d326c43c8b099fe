// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/profile_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/posix/private_profile.h"
#include "tests/support/temp_dir.h"

namespace zorave::platform {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempDir;

// Checks edits of settings text first in memory and then on disk. A table of before and after
// texts goes through check_profile_entry and with_profile_value, and each result is written to a
// scratch file and read back through PrivateProfile, so an edit must give both the exact bytes and
// the value asked for. The later tests run ProfileWriter in a TempDir of their own, covering
// refused entries, replacement of the whole file, links, and failures that leave the directory as
// it was.
struct EditCase {
  const char* what;
  std::string before;
  std::string section;
  std::string key;
  std::string value;
  std::string after;
};

TEST(ProfileWriterTest, ChangesOnlyTheLineOfTheKey) {
  // Before and after are the bytes of the file, while section, key and value hold one byte per
  // accented letter: "m\xEAs" goes in and "m\xC3\xAAs" is written. A replaced value takes
  // everything after the "=", trailing blanks included, so "  Chave = old " set to "n" becomes "
  // Chave =n". A new key goes into the first section of that name, even when a later one already
  // has the key.
  const EditCase cases[] = {
      {"empty file", "", "A", "k", "v", "[A]\nk=v\n"},
      {"value replaced", "[A]\nk=old\nj=2\n", "A", "k", "new", "[A]\nk=new\nj=2\n"},
      {"key keeps its spelling and blanks", "[A]\n  Chave = old \n", "A", "CHAVE", "n",
       "[A]\n  Chave =n\n"},
      {"section matched without regard to case", "[tradutor]\nk=1\n", "TRADUTOR", "K", "2",
       "[tradutor]\nk=2\n"},
      {"first of duplicate keys", "[A]\nk=1\nk=2\n", "A", "k", "3", "[A]\nk=3\nk=2\n"},
      {"first of duplicate sections", "[A]\nj=1\n[B]\n[A]\nk=2\n", "A", "k", "3",
       "[A]\nj=1\nk=3\n[B]\n[A]\nk=2\n"},
      {"comment is no key", "[A]\n;k=1\n", "A", "k", "2", "[A]\n;k=1\nk=2\n"},
      {"key before any section is in none", "k=1\n[A]\n", "A", "k", "2", "k=1\n[A]\nk=2\n"},
      {"key added before the blank lines ending its section", "[A]\nj=1\n\n\n[B]\nk=1\n", "A", "k",
       "2", "[A]\nj=1\nk=2\n\n\n[B]\nk=1\n"},
      {"key added after an empty section's line", "[A]\n\n[B]\n", "A", "k", "1",
       "[A]\nk=1\n\n[B]\n"},
      {"section added at the end", "; note\n[B]\nk=1\n", "A", "k", "2",
       "; note\n[B]\nk=1\n[A]\nk=2\n"},
      {"CR LF kept", "[B]\r\nx=1\r\n", "A", "k", "2", "[B]\r\nx=1\r\n[A]\r\nk=2\r\n"},
      {"CR LF value replaced", "[A]\r\nk=1\r\nj=2\r\n", "A", "k", "3", "[A]\r\nk=3\r\nj=2\r\n"},
      {"last line without line end", "[A]\nj=1", "A", "k", "2", "[A]\nj=1\nk=2\n"},
      {"last line without line end replaced", "[A]\nk=1", "A", "k", "2", "[A]\nk=2"},
      {"lone CR at the end completed", "[A]\r\nj=1\r", "A", "k", "2", "[A]\r\nj=1\r\nk=2\r\n"},
      {"byte order mark kept", "\xEF\xBB\xBF[A]\nk=1\n", "A", "k", "2", "\xEF\xBB\xBF[A]\nk=2\n"},
      {"text is UTF-8 in the file", "[Configura\xC3\xA7\xC3\xA3o]\n", "CONFIGURA\xC7\xC3O",
       "m\xEAs", "mar\xE7o", "[Configura\xC3\xA7\xC3\xA3o]\nm\xC3\xAAs=mar\xC3\xA7o\n"},
      {"other bytes untouched", "[B]\nx=a\xE3\xE2\x86\x92\n", "A", "k", "v",
       "[B]\nx=a\xE3\xE2\x86\x92\n[A]\nk=v\n"},
      {"blanks around the value kept by quotes", "[A]\nk=1\n", "A", "k", " a ", "[A]\nk=\" a \"\n"},
      {"quotes around the value kept by quotes", "[A]\n", "A", "k", "'x'", "[A]\nk=\"'x'\"\n"},
      {"empty value", "[A]\nk=1\n", "A", "k", "", "[A]\nk=\n"},
  };
  TempDir dir;
  // One reader serves all the cases although case.ini is rewritten for each, so the loop also
  // needs every lookup to see the file's new content.
  PrivateProfile reader(dir.path());
  for (const EditCase& c : cases) {
    ASSERT_EQ(check_profile_entry(c.section, c.key, c.value), ProfileWriteError::kNone) << c.what;
    const std::string after = with_profile_value(c.before, c.section, c.key, c.value);
    EXPECT_EQ(after, c.after) << c.what;
    // What was written is what the reader gives back.
    dir.write("case.ini", after);
    // The lookup uses the names as the case gives them, not as the file spells them: "CHAVE" has
    // to find the line "  Chave =n".
    EXPECT_EQ(reader.get_string(c.section, c.key, kNoProfileValue, dir / "case.ini"), c.value)
        << c.what;
  }
}

TEST(ProfileWriterTest, RefusesWhatTheReaderCouldNotGiveBack) {
  using Error = ProfileWriteError;
  // Each refused row breaks a single rule, so the expected error does not depend on the order of
  // the checks. The value with a NUL is built with its length, 3, because a plain literal would
  // end at "a" and be accepted. The last two rows fix the limit: 254 characters pass, 255 do not.
  const struct {
    std::string section, key, value;
    Error expected;
  } cases[] = {
      {"", "k", "v", Error::kBadSection},
      {" A", "k", "v", Error::kBadSection},
      {"A]", "k", "v", Error::kBadSection},
      {"A\nB", "k", "v", Error::kBadSection},
      {"A", "", "v", Error::kBadKey},
      {"A", "k ", "v", Error::kBadKey},
      {"A", ";k", "v", Error::kBadKey},
      {"A", "[k", "v", Error::kBadKey},
      {"A", "k=j", "v", Error::kBadKey},
      {"A", "k", "a\r\nb", Error::kBadValue},
      {"A", "k", std::string("a\0b", 3), Error::kBadValue},
      {"A", "k", std::string(255, 'v'), Error::kValueTooLong},
      {"A", "k", std::string(254, 'v'), Error::kNone},
  };
  for (const auto& c : cases) {
    // The size is printed instead of the value, which may be 255 characters long or hold line
    // ends.
    EXPECT_EQ(check_profile_entry(c.section, c.key, c.value), c.expected)
        << c.section << "/" << c.key << "/" << c.value.size();
  }
  TempDir dir;
  const std::string path = dir.write("CONFIG.INI", "[A]\nk=1\n");
  ProfileWriter writer;
  // The writer gives the same error as the check alone, and the old content must survive the
  // refused write.
  EXPECT_EQ(writer.write_string("A", "k", std::string(255, 'v'), path), Error::kValueTooLong);
  EXPECT_EQ(read_file(path), "[A]\nk=1\n");
}

TEST(ProfileWriterTest, ReplacesTheFileWholeAndKeepsItsPermissions) {
  TempDir dir;
  const std::string path = dir.write("CONFIG.INI", "[A]\nk=1\n");
  // Read and write for the owner with read for the group is 0640, which a newly made file would
  // not get under the common umask 022, so finding it afterwards shows that the mode was carried
  // over.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ProfileWriter writer;
  ASSERT_EQ(writer.write_string("A", "k", "2", path), ProfileWriteError::kNone);
  EXPECT_EQ(read_file(path), "[A]\nk=2\n");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Nothing but the settings file is left in the directory.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

  // A file that is not there is made; a link keeps naming the file it names.
  const std::string made = dir / "NOVO.INI";
  ASSERT_EQ(writer.write_string("A", "k", "v", made), ProfileWriteError::kNone);
  EXPECT_EQ(read_file(made), "[A]\nk=v\n");
  fs::create_symlink(made, dir / "LINK.INI");
  ASSERT_EQ(writer.write_string("A", "j", "w", dir / "LINK.INI"), ProfileWriteError::kNone);
  // Putting a new file at the link's own path would turn the link into a regular file and leave
  // NOVO.INI without the new key.
  EXPECT_TRUE(fs::is_symlink(dir / "LINK.INI"));
  EXPECT_EQ(read_file(made), "[A]\nk=v\nj=w\n");
}

TEST(ProfileWriterTest, FileFailuresAreReportedAndChangeNothing) {
  TempDir dir;
  ProfileWriter writer;
  // Something that is there but cannot be read as a file is never replaced.
  dir.make_directory("DIR.INI");
  EXPECT_EQ(writer.write_string("A", "k", "v", dir / "DIR.INI"), ProfileWriteError::kFile);
  EXPECT_EQ(writer.failure(), "cannot read " + dir / "DIR.INI" + ": Is a directory");
  EXPECT_TRUE(fs::is_directory(dir / "DIR.INI"));
  EXPECT_EQ(writer.write_string("A", "k", "v", dir / "missing/CONFIG.INI"),
            ProfileWriteError::kFile);
  // The two messages tell the stages apart. The directory fails when read; here a file that is not
  // there is no read error, as with NOVO.INI above, so the failure comes only when writing into
  // the absent directory.
  EXPECT_EQ(writer.failure(),
            "cannot write " + dir / "missing/CONFIG.INI" + ": No such file or directory");
  // The one entry is DIR.INI: no temporary file stays behind, and the absent directory was not
  // made.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace zorave::platform
