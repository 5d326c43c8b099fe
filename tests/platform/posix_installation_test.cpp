// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/posix_installation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/posix/posix_process.h"
#include "platform/posix/standard_directories.h"

namespace zorave::platform {
namespace {

// Sets or clears an environment variable for the life of the object.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value == nullptr) {
      ::unsetenv(name);
    } else {
      ::setenv(name, value, 1);
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DefaultSystemDirectoryTest, ComesFromTheEnvironmentWhenSet) {
  std::string built_in;
  {
    ScopedEnvironment unset("ZORAVE_SYSDIR", nullptr);
    built_in = PosixInstallation().system_directory();
  }
  EXPECT_FALSE(built_in.empty());
  {
    ScopedEnvironment set("ZORAVE_SYSDIR", "/srv/configura\xC3\xA7\xC3\xA3o");
    EXPECT_EQ(PosixInstallation().system_directory(), "/srv/configura\xE7\xE3o");
  }
  {
    ScopedEnvironment empty("ZORAVE_SYSDIR", "");
    EXPECT_EQ(PosixInstallation().system_directory(), built_in);
  }
}

TEST(DefaultSystemDirectoryTest, IsTheUsersOwnWhenZoraveSysdirIsNotSet) {
  struct Sources {
    const char* system_directory;
    const char* config_home;
    const char* home;
    const char* expected;
  };
  const Sources cases[] = {
      {"/etc/zorave", "/c", "/home/ana", "/etc/zorave"},
      {"", "/c", "/home/ana", "/c/zorave"},
      {nullptr, "/home/ana/.config", nullptr, "/home/ana/.config/zorave"},
      {nullptr, nullptr, "/home/ana", "/home/ana/.config/zorave"},
      // A relative XDG_CONFIG_HOME is not used, as the desktop's conventions say.
      {nullptr, "config", "/home/ana", "/home/ana/.config/zorave"},
      {nullptr, nullptr, "/home/jos\xC3\xA9", "/home/jos\xE9/.config/zorave"},
      // No home at all: the installation's family directory.
      {nullptr, "config", "", "/usr/share/zorave"},
  };
  for (const Sources& c : cases) {
    EXPECT_EQ(PosixInstallation({c.system_directory, c.config_home, nullptr, c.home,
                                 "/usr/share/zorave", "/usr/lib"})
                  .system_directory(),
              c.expected)
        << (c.home == nullptr ? "(no home)" : c.home);
  }
}

TEST(InstalledFamilyDirectoryTest, LiesBesideTheProgramsDirectory) {
  EXPECT_EQ(family_directory_of("/usr/bin/remalot"), "/usr/share/zorave");
  EXPECT_EQ(family_directory_of("/tmp/pacote/opt/z/bin/zrfala"), "/tmp/pacote/opt/z/share/zorave");
  EXPECT_EQ(family_directory_of(""), "");
  // The family's own library directory, below the library directory the
  // build was configured with: lib/zorave, or lib/<multiarch>/zorave.
  const std::string library = library_directory_of("/tmp/pacote/opt/z/bin/zrfala");
  EXPECT_EQ(library.rfind("/tmp/pacote/opt/z/lib/", 0), 0u) << library;
  EXPECT_TRUE(library.ends_with("/zorave")) << library;
  EXPECT_EQ(library, (std::filesystem::path("/tmp/pacote/opt/z/bin") / ZORAVE_LIBRARY_FROM_PROGRAMS)
                         .lexically_normal()
                         .string());
  EXPECT_EQ(library_directory_of("bin/zrfala"), "");
}

// This process's installation is the one its program belongs to.
TEST(InstalledFamilyDirectoryTest, IsTheRunningProgramsOwn) {
  const std::string program = running_program_path();
  PosixInstallation installation;
  EXPECT_EQ(installation.family_directory(), family_directory_of(program));
  EXPECT_EQ(installation.library_directory(), library_directory_of(program));
}

// The user's own settings directory is where their file is made only while
// no system directory is named for the programs; their data directory
// holds the outbox either way.
TEST(UserDirectoriesTest, FollowTheDesktopsConventions) {
  struct Case {
    InstallationSources sources;
    const char* settings;
    const char* data;
  };
  const Case cases[] = {
      {{nullptr, nullptr, nullptr, "/home/ana", "/f", "/l"},
       "/home/ana/.config/zorave",
       "/home/ana/.local/share/zorave"},
      {{"/etc/zorave", nullptr, nullptr, "/home/ana", "/f", "/l"},
       "",
       "/home/ana/.local/share/zorave"},
      {{"", "/c", "/d", "/home/ana", "/f", "/l"}, "/c/zorave", "/d/zorave"},
      {{nullptr, "c", "d", "/home/ana", "/f", "/l"},
       "/home/ana/.config/zorave",
       "/home/ana/.local/share/zorave"},
      {{nullptr, nullptr, nullptr, "home/ana", "/f", "/l"}, "", ""},
      {{nullptr, nullptr, nullptr, nullptr, "/f", "/l"}, "", ""},
  };
  for (const Case& c : cases) {
    PosixInstallation installation(c.sources);
    EXPECT_EQ(installation.user_settings_directory(), c.settings);
    EXPECT_EQ(installation.user_data_directory(), c.data);
  }
}

}  // namespace
}  // namespace zorave::platform
