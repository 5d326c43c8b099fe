// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/configuration.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/private_profile.h"
#include "tests/support/temp_dir.h"

namespace zorave::config {
namespace {

// Tests how a settings value is found and how its "@" markers expand, over two temporary
// directories that can each hold a settings file: the system directory and the start directory.
// The fixture builds one Configuration before any file exists. Tests then write files and look
// values up through that same object, so a lookup has to see the files as they are at that moment.
// The system copy is preferred as a whole, and the start directory also serves when no usable
// program directory is set. The last two tests need no fixture and cover the form of the start
// directory itself.
struct Expansion {
  const char* value;
  const char* expected;
};

class LookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The profile comes first because the Configuration is built from a reference to it.
    profile_ = std::make_unique<platform::PrivateProfile>(system_);
    configuration_ = std::make_unique<Configuration>(*profile_, files_, start_);
  }
  void write_system(const std::string& content) {
    system_directory_.write(kSettingsFileName, content);
  }
  void write_start(const std::string& content) {
    start_directory_.write(kSettingsFileName, content);
  }
  std::string lookup(const std::string& section, const std::string& key) {
    return configuration_->lookup(section, key);
  }

  testing::TempDir system_directory_;
  testing::TempDir start_directory_;
  // Both references are bound to the directories' paths, so the two TempDir members must stay
  // declared above them.
  const std::string& system_ = system_directory_.path();
  const std::string& start_ = start_directory_.path();
  platform::PosixFileSystem files_;
  std::unique_ptr<platform::PrivateProfile> profile_;
  // Declared last so that it is destroyed first, before the profile and file system it was given.
  std::unique_ptr<Configuration> configuration_;
};

TEST_F(LookupTest, MarkersExpandToTheProgramDirectory) {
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
  // "@\" is a marker where the backslash separates paths, text elsewhere.
  write_system("[ZORAVE]\nPGMZORAVE=/opt/quorel\n[SOM]\nDIR=d:\\x;@\\y\n");
  EXPECT_EQ(lookup("SOM", "DIR"),
            platform::is_path_separator('\\') ? "d:\\x;/opt/quorel\\y" : "d:\\x;@\\y");
}

TEST_F(LookupTest, EmptySectionReadsTheFamilySection) {
  // The other section comes first, so a search that ignored sections would give "b". The
  // lower-case [zorave] shows that the section name is matched without regard to case.
  write_system("[OUTRA]\nVOZ=b\n[zorave]\nVOZ=a\n");
  EXPECT_EQ(lookup("", "VOZ"), "a");
  EXPECT_EQ(lookup("OUTRA", "VOZ"), "b");
  EXPECT_EQ(lookup("", "NADA"), "");
}

TEST_F(LookupTest, ProgramDirectoryFallsBackToTheStartDirectory) {
  // Empty, starting with a marker, or absent: in each case the key names no usable program
  // directory. A value starting with "@" would need the very directory it is meant to define.
  for (const char* program : {"PGMZORAVE=\n", "PGMZORAVE=@/elsewhere\n", "PGMZORAVE=@\n", ""}) {
    write_system(std::string("[ZORAVE]\n") + program + "SONS=@/som\nRAIZ=@\n");
    EXPECT_EQ(lookup("", "SONS"), start_ + "/som") << program;
    EXPECT_EQ(lookup("", "RAIZ"), start_) << program;
  }
}

// The user's own file names no installation: where it names none, the
// program directory is the installation's family directory, found from the
// program's place. The start directory's copy keeps the start directory, and
// a directory the file names still wins.
TEST_F(LookupTest, TheUsersOwnFileFallsBackToTheInstallation) {
  Configuration own(*profile_, files_, start_, "/usr/share/zorave");
  for (const char* program : {"PGMZORAVE=\n", "PGMZORAVE=@\n", ""}) {
    write_system(std::string("[ZORAVE]\n") + program + "[REMALOT]\nDIRREMALOT=@/remalot\n");
    EXPECT_EQ(own.lookup("REMALOT", "DIRREMALOT"), "/usr/share/zorave/remalot") << program;
  }
  write_system("[ZORAVE]\nPGMZORAVE=/minha\nSONS=@/som\n");
  EXPECT_EQ(own.lookup("", "SONS"), "/minha/som");
  std::filesystem::remove(system_ + "/" + kSettingsFileName);
  write_start("[ZORAVE]\nSONS=@/som\n");
  EXPECT_EQ(own.lookup("", "SONS"), start_ + "/som");
}

TEST_F(LookupTest, MarkersInsideTheProgramDirectoryAreLeftAlone) {
  // Inserted text is not scanned again, although it holds "@/" itself. C is therefore two copies
  // of "/p@/q@" followed by "/d". For PGMZORAVE only the first "@" precedes a slash, which gives
  // "/p" + "/p@/q@" + "/q@".
  write_system("[ZORAVE]\nPGMZORAVE=/p@/q@\nA=@/x\nB=a;@/b;@/c\nC=@@/d\n");
  EXPECT_EQ(lookup("", "A"), "/p@/q@/x");
  EXPECT_EQ(lookup("", "B"), "a;/p@/q@/b;/p@/q@/c");
  EXPECT_EQ(lookup("", "C"), "/p@/q@/p@/q@/d");
  // Looking up the program directory itself expands its marker once, and ends.
  EXPECT_EQ(lookup("", "PGMZORAVE"), "/p/p@/q@/q@");
}

TEST_F(LookupTest, SettingsFileIsTheSystemCopyElseTheStartDirectorys) {
  // With no file at all, the start directory's path is still the one named.
  EXPECT_EQ(configuration_->settings_file(), start_ + "/" + kSettingsFileName);
  EXPECT_EQ(lookup("", "VOZ"), "");  // neither file exists
  write_start("[ZORAVE]\nVOZ=start\nSO_START=1\n");
  EXPECT_EQ(lookup("", "VOZ"), "start");
  write_system("[ZORAVE]\nVOZ=system\n");
  // For the system copy the bare file name is given, without a directory.
  EXPECT_EQ(configuration_->settings_file(), kSettingsFileName);
  EXPECT_EQ(lookup("", "VOZ"), "system");
  EXPECT_EQ(lookup("", "SO_START"), "");  // the system copy wins as a whole
}

// A copy that exists but cannot be read is told with what is wrong with
// it, and no copy counts as the one read.
TEST_F(LookupTest, ACopyThatCannotBeReadIsToldWhatIsWrong) {
  const std::string copy = system_ + "/" + kSettingsFileName;
  const std::string not_regular = " is not a regular file";
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string fault;
  };
  const Case cases[] = {
      {"directory", [&] { std::filesystem::create_directory(copy); }, not_regular},
      {"pipe", [&] { ASSERT_EQ(::mkfifo(copy.c_str(), 0600), 0); }, not_regular},
      {"device", [&] { std::filesystem::create_symlink("/dev/null", copy); }, not_regular},
      {"link to itself", [&] { std::filesystem::create_symlink(copy, copy); },
       " cannot be read: Too many levels of symbolic links"},
      {"no permission",
       [&] {
         // The file has to be written before its permissions are taken away.
         write_system("[ZORAVE]\nVOZ=1\n");
         std::filesystem::permissions(copy, std::filesystem::perms::none);
       },
       " cannot be read: Permission denied"},
  };
  for (const Case& c : cases) {
    // Permissions do not stop the super-user.
    if (c.fault.ends_with("Permission denied") && ::geteuid() == 0) continue;
    // Clears what the case before left behind, since a directory, pipe or link cannot be created
    // over an existing entry.
    std::filesystem::remove_all(copy);
    c.make();
    // Exactly one fault is expected: the start directory has no copy at this point, and a missing
    // copy is not a fault.
    EXPECT_EQ(configuration_->settings_faults(),
              std::vector<std::string>{"the settings file " + copy + c.fault})
        << c.what;
    EXPECT_EQ(configuration_->settings_path(), "") << c.what;
  }
  // A directory in the system directory is passed over for the start copy.
  std::filesystem::remove_all(copy);
  std::filesystem::create_directory(copy);
  write_start("[ZORAVE]\nVOZ=start\n");
  EXPECT_EQ(lookup("", "VOZ"), "start");
  EXPECT_EQ(configuration_->settings_path(), start_ + "/" + kSettingsFileName);
  // The system copy's fault is still told although the start copy could be read.
  EXPECT_EQ(configuration_->settings_faults().size(), 1u);
  std::filesystem::remove_all(copy);
  EXPECT_TRUE(configuration_->settings_faults().empty());
}

TEST_F(LookupTest, ProgramDirectoryComesFromTheSameFile) {
  write_start("[ZORAVE]\nPGMZORAVE=/from/start\nSONS=@/som\n");
  EXPECT_EQ(lookup("", "SONS"), "/from/start/som");
  // This system copy has no PGMZORAVE. The one in the start copy must not be borrowed, so the
  // marker falls back to the start directory.
  write_system("[ZORAVE]\nSONS=@/som\n");
  EXPECT_EQ(lookup("", "SONS"), start_ + "/som");
}

TEST_F(LookupTest, LongValueIsCut) {
  write_system("[ZORAVE]\nLONGO=" + std::string(300, 'z') + "\n");
  // Of the 300 characters the first 254 are kept.
  EXPECT_EQ(lookup("", "LONGO"), std::string(254, 'z'));
}

TEST(ConfigurationStart, RootStartDirectoryNamesTheRootSettingsFile) {
  platform::PrivateProfile profile("/nonexistent-system-directory");
  platform::PosixFileSystem files;
  // "/" loses its only separator and becomes empty, so joining it with "/" and the file name gives
  // a path in the root, not one with two slashes.
  Configuration configuration(profile, files, start_directory_from("/"));
  EXPECT_EQ(configuration.start_directory(), "");
  EXPECT_EQ(configuration.settings_file(), "/" + kSettingsFileName);
}

TEST(StartDirectoryFrom, RemovesOneTrailingSeparator) {
  EXPECT_EQ(start_directory_from("/home/ana/"), "/home/ana");
  EXPECT_EQ(start_directory_from("/home/ana"), "/home/ana");
  EXPECT_EQ(start_directory_from("/"), "");
  // Only one separator goes, so "//" still leaves "/".
  EXPECT_EQ(start_directory_from("//"), "/");
  EXPECT_EQ(start_directory_from(""), "");
}

}  // namespace
}  // namespace zorave::config
