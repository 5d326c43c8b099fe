/*
 * Checks how settings are read from ZORAVE.INI and how loosely written numbers are understood. The
 * lookup tests write small settings files into two temporary directories, one standing for the
 * system directory and one for the start directory, then ask a Configuration for values. Files are
 * rewritten between lookups on the same object, so each lookup has to reflect what is on disk at
 * that moment. The remaining tests cover the start directory's form and number parsing, and need
 * no files of their own.
 */
#include "talk/config.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "platform/posix/posix_files.h"
#include "platform/posix/private_profile.h"
#include "tests/support/temp_dir.h"

namespace zorave::talk {
namespace {

struct Expansion {
  const char* value;
  const char* expected;
};

class LookupTest : public ::testing::Test {
 protected:
  // Neither directory holds a settings file yet; each test writes the ones it needs, before or
  // between lookups.
  void SetUp() override {
    profile_ = std::make_unique<platform::PrivateProfile>(system_);
    configuration_ = std::make_unique<Configuration>(*profile_, files_, start_);
  }
  void write_system(const std::string& content) { system_directory_.write("ZORAVE.INI", content); }
  void write_start(const std::string& content) { start_directory_.write("ZORAVE.INI", content); }
  std::string lookup(const std::string& section, const std::string& key) {
    return configuration_->lookup(section, key);
  }

  testing::TempDir system_directory_;
  testing::TempDir start_directory_;
  // These refer into the directories declared above them, and the two objects below are built from
  // them, so the declaration order matters.
  const std::string& system_ = system_directory_.path();
  const std::string& start_ = start_directory_.path();
  platform::PosixFileSystem files_;
  std::unique_ptr<platform::PrivateProfile> profile_;
  std::unique_ptr<Configuration> configuration_;
};

TEST_F(LookupTest, MarkersExpandToTheProgramDirectory) {
  // A marker is an "@" that opens the value or stands before a "/". So in "x@@/y" the first "@"
  // stays and the second expands, while in "@@/a" both do.
  const Expansion cases[] = {
      {"@/som/", "/opt/quorel/som/"},
      {"@", "/opt/quorel"},
      {"@som", "/opt/quorelsom"},
      {"d:/x;@/y", "d:/x;/opt/quorel/y"},
      {"a@b", "a@b"},
      {"@/a;@/b", "/opt/quorel/a;/opt/quorel/b"},
      {"@@/a", "/opt/quorel/opt/quorel/a"},
      {"x@", "x@"},
      {"x@@/y", "x@/opt/quorel/y"},
      {"", ""},
  };
  for (const Expansion& c : cases) {
    write_system(std::string("[ZORAVE]\nPGMZORAVE=/opt/quorel\n[SOM]\nDIR=") + c.value + "\n");
    EXPECT_EQ(lookup("SOM", "DIR"), c.expected) << c.value;
  }
}

TEST_F(LookupTest, EmptySectionReadsTheFamilySection) {
  write_system("[OUTRA]\nVOZ=b\n[zorave]\nVOZ=a\n");
  EXPECT_EQ(lookup("", "VOZ"), "a");
  EXPECT_EQ(lookup("OUTRA", "VOZ"), "b");
  EXPECT_EQ(lookup("", "NADA"), "");
}

TEST_F(LookupTest, ProgramDirectoryFallsBackToTheStartDirectory) {
  // An empty program directory, one that itself begins with a marker, and a missing one are all
  // treated alike.
  for (const char* program : {"PGMZORAVE=\n", "PGMZORAVE=@/elsewhere\n", "PGMZORAVE=@\n", ""}) {
    write_system(std::string("[ZORAVE]\n") + program + "SONS=@/som\nRAIZ=@\n");
    EXPECT_EQ(lookup("", "SONS"), start_ + "/som") << program;
    EXPECT_EQ(lookup("", "RAIZ"), start_) << program;
  }
}

TEST_F(LookupTest, MarkersInsideTheProgramDirectoryAreLeftAlone) {
  // Inserted text is not scanned again: the "@/" inside /p@/q@ would otherwise expand without end.
  write_system("[ZORAVE]\nPGMZORAVE=/p@/q@\nA=@/x\nB=a;@/b;@/c\nC=@@/d\n");
  EXPECT_EQ(lookup("", "A"), "/p@/q@/x");
  EXPECT_EQ(lookup("", "B"), "a;/p@/q@/b;/p@/q@/c");
  EXPECT_EQ(lookup("", "C"), "/p@/q@/p@/q@/d");
  // Looking up the program directory itself expands its marker once, and ends.
  EXPECT_EQ(lookup("", "PGMZORAVE"), "/p/p@/q@/q@");
}

TEST_F(LookupTest, SettingsFileIsTheSystemCopyElseTheStartDirectorys) {
  EXPECT_EQ(configuration_->settings_file(), start_ + "/ZORAVE.INI");
  EXPECT_EQ(lookup("", "VOZ"), "");  // neither file exists
  write_start("[ZORAVE]\nVOZ=start\nSO_START=1\n");
  EXPECT_EQ(lookup("", "VOZ"), "start");
  write_system("[ZORAVE]\nVOZ=system\n");
  // The system copy is named without a directory, unlike the start directory's copy.
  EXPECT_EQ(configuration_->settings_file(), "ZORAVE.INI");
  EXPECT_EQ(lookup("", "VOZ"), "system");
  EXPECT_EQ(lookup("", "SO_START"), "");  // the system copy wins as a whole
}

TEST_F(LookupTest, ProgramDirectoryComesFromTheSameFile) {
  write_start("[ZORAVE]\nPGMZORAVE=/from/start\nSONS=@/som\n");
  EXPECT_EQ(lookup("", "SONS"), "/from/start/som");
  // The new system file has no PGMZORAVE, and /from/start is not borrowed from the other file.
  write_system("[ZORAVE]\nSONS=@/som\n");
  EXPECT_EQ(lookup("", "SONS"), start_ + "/som");
}

TEST_F(LookupTest, LongValueIsCut) {
  write_system("[ZORAVE]\nLONGO=" + std::string(300, 'z') + "\n");
  EXPECT_EQ(lookup("", "LONGO"), std::string(254, 'z'));
}

TEST(ConfigurationStart, RootStartDirectoryNamesTheRootSettingsFile) {
  // With no system directory the start directory's file is chosen. An empty start directory plus
  // "/ZORAVE.INI" gives the root file without a doubled separator.
  platform::PrivateProfile profile("/nonexistent-system-directory");
  platform::PosixFileSystem files;
  Configuration configuration(profile, files, start_directory_from("/"));
  EXPECT_EQ(configuration.start_directory(), "");
  EXPECT_EQ(configuration.settings_file(), "/ZORAVE.INI");
}

TEST(StartDirectoryFrom, RemovesOneTrailingSeparator) {
  EXPECT_EQ(start_directory_from("/home/ana/"), "/home/ana");
  EXPECT_EQ(start_directory_from("/home/ana"), "/home/ana");
  EXPECT_EQ(start_directory_from("/"), "");
  EXPECT_EQ(start_directory_from("//"), "/");
  EXPECT_EQ(start_directory_from(""), "");
}

TEST(LenientNumber, NeverFails) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  // Reading stops at the first character that does not fit, keeping what came before: "0x1G" gives
  // 1. Hexadecimal may begin with "$", "x" or "0x", but not after a sign, so "-$1F" gives 0.
  // Values out of range stop at the nearest limit, also in hexadecimal: "$80000000" gives the
  // maximum and does not wrap to a negative number.
  const struct {
    const char* text;
    int32_t expected;
  } cases[] = {
      {"", 0},
      {"3 ", 3},
      {"12a", 12},
      {"abc", 0},
      {"$1F", 31},
      {"-7", -7},
      {"+7", 7},
      {"  \t42", 42},
      {"007", 7},
      {"0", 0},
      {"-", 0},
      {"- 5", 0},
      {"--5", 0},
      {"x1f", 31},
      {"X1F", 31},
      {"0x10", 16},
      {"0XfF", 255},
      {"0x", 0},
      {"$", 0},
      {"$G", 0},
      {"0x1G", 1},
      {"-$1F", 0},
      {"1 2", 1},
      {"2147483647", kMax},
      {"2147483648", kMax},
      {"99999999999999999999999", kMax},
      {"-2147483648", kMin},
      {"-2147483649", kMin},
      {"-99999999999999999999999", kMin},
      {"$7FFFFFFF", kMax},
      {"$80000000", kMax},
      {"$FFFFFFFFFFFFFFFFFFFF", kMax},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lenient_number(c.text), c.expected) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace zorave::talk
