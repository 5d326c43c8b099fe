// SPDX-License-Identifier: GPL-3.0-or-later
// The programs started as a new user would start them: no ZORAVE_SYSDIR, a
// home of their own, and the build tree's voice kit as the installation
// (build/share/zorave, beside build/bin, as share/zorave beside bin).
#include <gtest/gtest.h>

#include <filesystem>

#include "config/configuration.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace zorave {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::run_with_environment;
using testing::TempDir;

const std::string kRemalot = std::string(ZORAVE_BIN_DIR) + "/remalot";
const std::string kZrfala = std::string(ZORAVE_BIN_DIR) + "/zrfala";

std::string family_directory() {
  return (fs::path(ZORAVE_BIN_DIR) / "../share/zorave").lexically_normal().string();
}

// A new user's environment: only HOME tells where their files go.
std::vector<std::string> new_user(const TempDir& dir) {
  return {"HOME=" + dir / "home", "ZORAVE_SYSDIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};
}

// A working directory with a list, a text and the keys of the dialogue.
std::string prepare_work(const TempDir& dir) {
  dir.write("trabalho/lista.txt", "ana@exemplo.br\n");
  dir.write("trabalho/carta.txt", "Bom dia.\n");
  dir.write("trabalho/keys.txt", "lista.txt{Enter}carta.txt{Enter}Convite{Enter}");
  return dir / "trabalho";
}

std::string setting(const std::vector<std::string>& environment, const std::string& directory,
                    const std::string& section, const std::string& key) {
  const std::string out = directory + "/setting.txt";
  EXPECT_EQ(run_with_environment(directory, environment, {kZrfala, "config", section, key}, out), 0)
      << section << " " << key;
  return read_file(out);
}

TEST(UserSettingsEndToEnd, ANewUserGetsSettingsAndAnOutboxOfTheirOwn) {
  TempDir dir;
  dir.make_directory("home");
  const std::string work = prepare_work(dir);
  const auto environment = new_user(dir);
  ASSERT_EQ(run_with_environment(
                work, environment,
                {kRemalot, "--headless", "--keys", "keys.txt", "--sound-log", "sons.txt"}),
            0);

  const std::string settings = read_file(dir / "home/.config/zorave/" + config::kSettingsFileName);
  EXPECT_EQ(settings.find('{'), std::string::npos) << "a template marker was left";
  // It names no installation: its places follow the program wherever it is.
  EXPECT_EQ(settings.find(family_directory()), std::string::npos) << settings;
  EXPECT_NE(settings.find("\nPGMZORAVE=@\n"), std::string::npos);
  const std::string outbox = dir / "home/.local/share/zorave/saida";
  EXPECT_EQ(setting(environment, work, "MENSIVO", "DIRENVIA"), outbox + "\n");
  EXPECT_EQ(setting(environment, work, "TRADUTOR", "DIRDIFONES"),
            family_directory() + "/som/difones/\n");
  EXPECT_EQ(fs::status(outbox).permissions() & fs::perms::all, fs::perms::owner_all);

  EXPECT_NE(read_file(outbox + "/1.CPR").find("RCPT TO:<ana@exemplo.br>\r\n"), std::string::npos);
  // The prompts were heard from the installation's recordings.
  EXPECT_NE(
      read_file(work + "/sons.txt").find(" wave " + family_directory() + "/remalot/PCINIC.wav 0\n"),
      std::string::npos);
}

// A file as earlier programs made it, naming the installation by its
// absolute path; that installation has since moved here (or was removed and
// installed again elsewhere).
TEST(UserSettingsEndToEnd, AFileNamingAnInstallationThatMovedIsRepairedAndTheProgramSpeaks) {
  TempDir dir;
  const std::string work = prepare_work(dir);
  const std::string old = dir / "antes/share/zorave";
  const std::string outbox = dir.make_directory("home/.local/share/zorave/saida");
  std::string made = read_file(family_directory() + "/ZORAVE.INI.modelo");
  ASSERT_NE(made.find("{SAIDA}"), std::string::npos) << "no template in " << family_directory();
  for (size_t at = made.find("=@"); at != std::string::npos; at = made.find("=@", at)) {
    made.replace(at + 1, 1, old);
  }
  made.replace(made.find("{SAIDA}"), 7, outbox);
  // The user's own values, which stay.
  const std::string sender = "\nNOMEUSUARIO=Ana Lima\nENDERUSUARIO=ana@exemplo.br\n";
  const size_t no_sender = made.find("\nNOMEUSUARIO=\nENDERUSUARIO=\n");
  ASSERT_NE(no_sender, std::string::npos);
  made.replace(no_sender, 28, sender);
  const std::string settings = dir.write("home/.config/zorave/ZORAVE.INI", made);
  const std::string errors = dir / "errors.txt";
  ASSERT_EQ(
      run_with_environment(
          work, new_user(dir),
          {kRemalot, "--headless", "--keys", "keys.txt", "--sound-log", "sons.txt"}, "", errors),
      0);
  EXPECT_EQ(read_file(errors), "remalot: the settings file " + settings +
                                   " names an installation that is gone (" + old +
                                   "): repaired, its places now follow the installation the "
                                   "program runs from\n");
  EXPECT_EQ(read_file(settings).find(old), std::string::npos);
  EXPECT_NE(read_file(settings).find(sender), std::string::npos);
  // The installation's recordings were heard, its synthesizer spoke, and
  // the letter is in the user's outbox.
  const std::string sounds = read_file(work + "/sons.txt");
  EXPECT_NE(sounds.find(" wave " + family_directory() + "/remalot/PCINIC.wav 0\n"),
            std::string::npos);
  EXPECT_NE(read_file(outbox + "/1.CPR").find("RCPT TO:<ana@exemplo.br>\r\n"), std::string::npos);
  // Once repaired, a start has nothing more to say.
  ASSERT_EQ(
      run_with_environment(work, new_user(dir), {kZrfala, "number", "7"}, dir / "out.txt", errors),
      0);
  EXPECT_EQ(read_file(errors), "");
}

TEST(UserSettingsEndToEnd, ASettingChangedFirstGoesIntoACompleteFileThatIsThenKept) {
  TempDir dir;
  const std::string work = dir.make_directory("trabalho");
  const std::vector<std::string> environment = {"HOME=" + dir / "home",
                                                "XDG_CONFIG_HOME=" + dir / "config",
                                                "XDG_DATA_HOME=" + dir / "dados", "ZORAVE_SYSDIR"};
  ASSERT_EQ(run_with_environment(work, environment,
                                 {kZrfala, "config", "MENSIVO", "NOMEUSUARIO", "Ana Lima"}),
            0);
  EXPECT_TRUE(fs::exists(dir / "config/zorave/" + config::kSettingsFileName));
  EXPECT_FALSE(fs::exists(dir / "home/.config"));
  EXPECT_EQ(setting(environment, work, "MENSIVO", "NOMEUSUARIO"), "Ana Lima\n");
  EXPECT_EQ(setting(environment, work, "MENSIVO", "DIRENVIA"), dir / "dados/zorave/saida\n");
  EXPECT_EQ(setting(environment, work, "REMALOT", "DIRREMALOT"), family_directory() + "/remalot\n");
  EXPECT_TRUE(fs::is_directory(dir / "dados/zorave/saida"));
}

// A settings file the user keeps in the directory they start from is read
// there, and no file of the user's own is made to hide it.
TEST(UserSettingsEndToEnd, AFileInTheStartDirectoryIsUsedAndNotHidden) {
  TempDir dir;
  dir.make_directory("home");
  const std::string work = prepare_work(dir);
  // Everything but the directories read only from the system directory
  // comes from this file; the kit's unit database is BRASIL.
  dir.write("trabalho/" + config::kSettingsFileName,
            "[MENSIVO]\nDIRENVIA=@/saida\n[SINTETIZADOR]\nDIFONES3=BRASIL\n");
  dir.make_directory("trabalho/saida");
  ASSERT_EQ(
      run_with_environment(work, new_user(dir), {kRemalot, "--headless", "--keys", "keys.txt"}), 0);
  EXPECT_TRUE(fs::exists(work + "/saida/1.CPR"));
  EXPECT_FALSE(fs::exists(dir / "home/.config"));
  EXPECT_FALSE(fs::exists(dir / "home/.local"));
}

TEST(UserSettingsEndToEnd, ASettingsFileThatCannotBeMadeIsSaidAndTheProgramGoesOn) {
  TempDir dir;
  const std::string home = dir.write("home", "a file, not a directory");
  const std::string out = dir / "out.txt";
  const std::string errors = dir / "errors.txt";
  EXPECT_EQ(run_with_environment(dir.path(), new_user(dir), {kZrfala, "number", "7"}, out, errors),
            0);
  EXPECT_EQ(read_file(out), "sete\n");
  EXPECT_EQ(read_file(errors), "zrfala: cannot make the settings file " + home +
                                   "/.config/zorave/ZORAVE.INI: cannot make the directory " + home +
                                   "/.local: Not a directory\n");
}

}  // namespace
}  // namespace zorave
