// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/user_settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/posix/posix_files.h"
#include "platform/posix/posix_installation.h"
#include "platform/virtual/virtual_platform.h"
#include "tests/support/temp_dir.h"

namespace zorave::app {
namespace {

using testing::read_file;
using testing::TempDir;

// Each row gives the environment and the three places worked out from it; a row expecting {} wants
// all three empty. No directory is made here, since only paths are compared.
TEST(UserSettingsTest, PlacesComeFromTheEnvironment) {
  struct Case {
    platform::InstallationSources environment;
    UserSettingsPlaces expected;
  };
  // An empty first entry counts as unset, so the second row falls back to the home directory. The
  // relative "c" and "d" are passed over for the home directory too, while "/c" and "/d" are used
  // as they are. Without a home, "/c" alone still gives a settings directory but an empty outbox;
  // "/d" alone gives nothing at all, not even the family directory.
  const Case cases[] = {
      // An administrator's system directory: nothing of the user's is made.
      {{"/etc/zorave", nullptr, nullptr, "/home/ana", "/f", "/l"}, {}},
      {{"", nullptr, nullptr, "/home/ana", "/f", "/l"},
       {"/home/ana/.config/zorave", "/home/ana/.local/share/zorave/saida", "/f"}},
      {{nullptr, "/c", "/d", "/home/ana", "/f", "/l"}, {"/c/zorave", "/d/zorave/saida", "/f"}},
      {{nullptr, "c", "d", "/home/ana", "/f", "/l"},
       {"/home/ana/.config/zorave", "/home/ana/.local/share/zorave/saida", "/f"}},
      {{nullptr, "/c", nullptr, nullptr, "/f", "/l"}, {"/c/zorave", "", "/f"}},
      {{nullptr, nullptr, "/d", nullptr, "/f", "/l"}, {}},
  };
  for (const Case& c : cases) {
    platform::PosixInstallation installation(c.environment);
    const UserSettingsPlaces places = user_settings_places(installation);
    EXPECT_EQ(places.settings_directory, c.expected.settings_directory);
    EXPECT_EQ(places.outbox, c.expected.outbox);
    EXPECT_EQ(places.family_directory, c.expected.family_directory);
  }
}

// Both names are replaced wherever they occur, even back to back, while a lone "{" and the CRLF
// line ends pass through unchanged.
TEST(UserSettingsTest, TheTemplateGetsTheFamilyAndOutboxDirectories) {
  EXPECT_EQ(filled_settings_template("A={FAMILIA}/x\r\nB={SAIDA}\r\nC={FAMILIA}{FAMILIA}{\r\n",
                                     "/usr/share/zorave", "/home/ana/saida"),
            "A=/usr/share/zorave/x\r\nB=/home/ana/saida\r\n"
            "C=/usr/share/zorave/usr/share/zorave{\r\n");
}

// Tests here hand the places in directly, so neither the environment nor an installation takes
// part.
class UserSettingsFiles : public ::testing::Test {
 protected:
  UserSettingsFiles() {
    dir.write("familia/" + kSettingsTemplateName, "[MENSIVO]\nDIRENVIA={SAIDA}\n");
    dir.make_directory("inicio");
  }
  // These are only paths: places("ana") names ana/config and ana/saida under the temporary
  // directory without making them, so a test can check afterwards whether anything was created.
  UserSettingsPlaces places(const std::string& home) const {
    return {dir / home + "/config", dir / home + "/saida", dir / "familia"};
  }
  std::string provide(const UserSettingsPlaces& where) {
    return provide_user_settings(where, dir / "inicio", files);
  }

  TempDir dir;
  platform::PosixFileSystem files;
};

// An existing settings file counts as success, shown by the empty string, and the missing outbox
// is not made either.
TEST_F(UserSettingsFiles, AnExistingFileStaysAsItIs) {
  const std::string mine = dir.write("ana/config/ZORAVE.INI", "[MENSIVO]\nDIRENVIA=/minha\n");
  EXPECT_EQ(provide(places("ana")), "");
  EXPECT_EQ(read_file(mine), "[MENSIVO]\nDIRENVIA=/minha\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "ana/saida"));
}

TEST_F(UserSettingsFiles, PathsTheProgramsCannotReadAreRefused) {
  const std::string home = "\xE6\x97\xA5\xE6\x9C\xAC";  // two CJK characters, outside Windows-1252
  EXPECT_EQ(provide(places(home)), "cannot make the settings file " + dir / home +
                                       "/config/ZORAVE.INI: " + dir / home +
                                       "/config holds characters the programs cannot read");
  // The refusal comes without leaving even the home directory behind.
  EXPECT_FALSE(std::filesystem::exists(dir / home));
}

// Only the family directory is changed, to one that does not exist, so the template cannot be read
// and the user's directories must stay unmade.
TEST_F(UserSettingsFiles, AMissingTemplateIsSaid) {
  UserSettingsPlaces where = places("ana");
  where.family_directory = dir / "nada";
  EXPECT_EQ(provide(where), "cannot make the settings file " + dir / "ana/config/ZORAVE.INI" +
                                ": cannot read " + dir / "nada/ZORAVE.INI.modelo");
  EXPECT_FALSE(std::filesystem::exists(dir / "ana"));
}

// A program's start on an installation laid out by the test: the family
// directory holds the template, and the user's settings and data
// directories are where the installation says, whatever the environment of
// the test.
class UserSettingsAtStart : public ::testing::Test {
 protected:
  UserSettingsAtStart() {
    dir.write("opt/share/zorave/" + kSettingsTemplateName,
              "[TRADUTOR]\nDIRDIFONES={FAMILIA}/som/difones\n[MENSIVO]\nDIRENVIA={SAIDA}\n");
    // The old directory is kept because the destructor has to go back to it while the temporary
    // directory and the platform still exist; members are destroyed only after its body has run.
    start_ = files().current_directory();
    files().change_directory(dir.make_directory("inicio"));
  }
  ~UserSettingsAtStart() override { files().change_directory(start_); }
  platform::FileSystem& files() { return simulation.platform().files; }
  // Runs while the members are still being initialized, so it may use only dir, which is declared
  // before simulation.
  platform::VirtualOptions layout(const std::string& data) const {
    platform::VirtualOptions options;
    options.family_directory = dir / "opt/share/zorave";
    options.user_settings_directory = dir / "eu/config";
    options.user_data_directory = dir / data;
    return options;
  }
  std::string provide() {
    return provide_user_settings(simulation.platform().installation, simulation.platform().files);
  }

  // Must stay ahead of simulation, whose initializer calls layout() and so reads dir.
  TempDir dir;
  platform::VirtualPlatform simulation{layout("eu/dados")};
  std::string start_;
};

TEST_F(UserSettingsAtStart, TheFileIsMadeAtTheInstallationsPlaces) {
  EXPECT_EQ(provide(), "");
  const std::string settings = dir / "eu/config/ZORAVE.INI";
  EXPECT_EQ(read_file(settings), "[TRADUTOR]\nDIRDIFONES=" + dir / "opt/share/zorave/som/difones" +
                                     "\n[MENSIVO]\nDIRENVIA=" + dir / "eu/dados/saida" + "\n");
  // The parents made on the way, such as eu, must be as private as the last directory: owner
  // access only. Masking with perms::all leaves out the set-id and sticky bits.
  for (const char* made : {"eu", "eu/config", "eu/dados", "eu/dados/saida"}) {
    EXPECT_EQ(std::filesystem::status(dir / made).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all)
        << made;
  }
  // A second start must keep what the user has since written in the file.
  dir.write("eu/config/ZORAVE.INI", "[MENSIVO]\nDIRENVIA=/minha\n");
  EXPECT_EQ(provide(), "");
  EXPECT_EQ(read_file(settings), "[MENSIVO]\nDIRENVIA=/minha\n");
}

// The file system names the directory that cannot be made, and why.
TEST_F(UserSettingsAtStart, ADirectoryThatCannotBeMadeIsNamed) {
  // A plain file stands where a parent directory is needed, so ocupado/dados cannot be made. The
  // message names that directory, not the saida below it.
  dir.write("ocupado", "um arquivo");
  // The fixture's provide() is tied to simulation, so this second platform, with its own data
  // directory, is passed to the function directly.
  platform::VirtualPlatform blocked(layout("ocupado/dados"));
  EXPECT_EQ(provide_user_settings(blocked.platform().installation, blocked.platform().files),
            "cannot make the settings file " + dir / "eu/config/ZORAVE.INI" +
                ": cannot make the directory " + dir / "ocupado/dados" + ": Not a directory");
  EXPECT_FALSE(std::filesystem::exists(dir / "eu/config"));
}

// A file in the start directory is read while the system directory has
// none; no file of the user's is made to hide it.
TEST_F(UserSettingsAtStart, AFileInTheStartDirectoryIsLeftToBeRead) {
  // The constructor made inicio the current directory, so this file is the one found at the start.
  dir.write("inicio/ZORAVE.INI", "[MENSIVO]\n");
  EXPECT_EQ(provide(), "");
  EXPECT_FALSE(std::filesystem::exists(dir / "eu"));
}

}  // namespace
}  // namespace zorave::app
