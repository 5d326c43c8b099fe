#include "app/user_settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/posix/posix_files.h"
#include "platform/posix/posix_installation.h"
#include "tests/support/temp_dir.h"

namespace zorave::app {
namespace {

using testing::read_file;
using testing::TempDir;

TEST(UserSettingsTest, PlacesComeFromTheEnvironment) {
  struct Case {
    platform::InstallationSources environment;
    UserSettingsPlaces expected;
  };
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

TEST(UserSettingsTest, TheTemplateGetsTheFamilyAndOutboxDirectories) {
  EXPECT_EQ(filled_settings_template("A={FAMILIA}/x\r\nB={SAIDA}\r\nC={FAMILIA}{FAMILIA}{\r\n",
                                     "/usr/share/zorave", "/home/ana/saida"),
            "A=/usr/share/zorave/x\r\nB=/home/ana/saida\r\n"
            "C=/usr/share/zorave/usr/share/zorave{\r\n");
}

class UserSettingsFiles : public ::testing::Test {
 protected:
  UserSettingsFiles() {
    dir.write("familia/" + kSettingsTemplateName, "[MENSIVO]\nDIRENVIA={SAIDA}\n");
    dir.make_directory("inicio");
  }
  UserSettingsPlaces places(const std::string& home) const {
    return {dir / home + "/config", dir / home + "/saida", dir / "familia"};
  }
  std::string provide(const UserSettingsPlaces& where) {
    return provide_user_settings(where, dir / "inicio", files);
  }

  TempDir dir;
  platform::PosixFileSystem files;
};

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
  EXPECT_FALSE(std::filesystem::exists(dir / home));
}

TEST_F(UserSettingsFiles, AMissingTemplateIsSaid) {
  UserSettingsPlaces where = places("ana");
  where.family_directory = dir / "nada";
  EXPECT_EQ(provide(where), "cannot make the settings file " + dir / "ana/config/ZORAVE.INI" +
                                ": cannot read " + dir / "nada/ZORAVE.INI.modelo");
  EXPECT_FALSE(std::filesystem::exists(dir / "ana"));
}

}  // namespace
}  // namespace zorave::app
