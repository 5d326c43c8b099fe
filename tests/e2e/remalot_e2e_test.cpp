// The real remalot binary on the virtual platform: a prepared directory, a
// key script, and the outbox and screen compared with expected files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <regex>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace zorave {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::run_in;

std::string without_date_values(const std::string& letter) {
  static const std::regex date("Date: [0-9]+ [A-Z][a-z][a-z] [0-9]+ [0-9]+:[0-9]+:[0-9]+\r\n");
  return std::regex_replace(letter, date, "Date: (when)\r\n");
}

TEST(RemalotEndToEnd, WritesTheLettersOfAPreparedDirectory) {
  testing::TempDir dir;
  const fs::path fixture = fs::path(ZORAVE_SOURCE_DIR) / "tests/e2e/fixtures/letters";
  fs::copy(fixture, dir.path(), fs::copy_options::recursive);
  const std::string remalot = std::string(ZORAVE_BIN_DIR) + "/remalot";

  const int code =
      run_in(dir.path(), dir.path(),
             {remalot, "--headless", "--keys", "keys.txt", "--screen-out", "screen.txt"});
  EXPECT_EQ(code, 0);

  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir / "saida")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"1.CPR", "2.CPR", "3.CPR"}));
  for (const char* name : {"2.CPR", "3.CPR"}) {
    EXPECT_EQ(without_date_values(read_file(dir / "saida/" + name)),
              without_date_values(read_file((fixture / "expected" / name).string())))
        << name;
  }
  EXPECT_EQ(read_file(dir / "screen.txt"), read_file((fixture / "expected/screen.txt").string()));
}

TEST(RemalotEndToEnd, BadCommandLinesAndScriptsAreRefused) {
  testing::TempDir dir;
  dir.write("bad.txt", "{Nada}");
  const std::string remalot = std::string(ZORAVE_BIN_DIR) + "/remalot";
  EXPECT_EQ(run_in(dir.path(), dir.path(), {remalot, "--bogus"}), 2);
  EXPECT_EQ(run_in(dir.path(), dir.path(), {remalot, "--headless", "--keys", "bad.txt"}), 2);
  EXPECT_EQ(run_in(dir.path(), dir.path(), {remalot, "--headless", "--keys", "missing.txt"}), 2);
}

TEST(RemalotEndToEnd, CtrlBreakEndsWith255) {
  testing::TempDir dir;
  dir.write("keys.txt", "{Ctrl+Break}");
  const std::string remalot = std::string(ZORAVE_BIN_DIR) + "/remalot";
  EXPECT_EQ(run_in(dir.path(), dir.path(), {remalot, "--headless", "--keys", "keys.txt"}), 255);
}

// Without a window there are no keys: the first prompt is heard, and the
// program waiting for an answer ends as when its window is closed.
TEST(RemalotEndToEnd, WithoutAWindowTheFirstWaitForAKeyEndsTheProgram) {
  testing::TempDir dir;
  fs::copy(fs::path(ZORAVE_SOURCE_DIR) / "tests/e2e/fixtures/letters", dir.path(),
           fs::copy_options::recursive);
  const std::string remalot = std::string(ZORAVE_BIN_DIR) + "/remalot";
  const int code = testing::run(
      {.directory = dir.path(),
       .system_directory = dir.path(),
       .arguments = {remalot, "--window=none", "--audio=none", "--sound-log", "sound.log"},
       .output = dir / "out.txt",
       .errors = "",
       .input = "/dev/null",
       .environment = {}});
  EXPECT_EQ(code, 0);
  EXPECT_EQ(read_file(dir / "out.txt"), "");
  EXPECT_NE(read_file(dir / "sound.log").find(" wave prompts/PCINIC.wav 0\n"), std::string::npos)
      << read_file(dir / "sound.log");
}

TEST(ZrfalaEndToEnd, ConfigPrintsTheLookedUpValue) {
  testing::TempDir dir;
  dir.write("ZORAVE.INI", "[ZORAVE]\nPGMZORAVE=/opt/q\n[TRADUTOR]\nDIRLETRAS=@/som/\n");
  const std::string zrfala = std::string(ZORAVE_BIN_DIR) + "/zrfala";
  const std::string out = dir / "out.txt";
  EXPECT_EQ(run_in(dir.path(), dir.path(), {zrfala, "config", "tradutor", "dirletras"}, out), 0);
  EXPECT_EQ(read_file(out), "/opt/q/som/\n");
}

TEST(ZrfalaEndToEnd, EnginesSaysWhenNoVoiceIsInstalled) {
  testing::TempDir dir;
  const std::string zrfala = std::string(ZORAVE_BIN_DIR) + "/zrfala";
  const std::string out = dir / "out.txt";
  EXPECT_EQ(run_in(dir.path(), dir.path(), {zrfala, "engines"}, out), 0);
  EXPECT_EQ(read_file(out), "no speech engine voices are installed\n");
  EXPECT_EQ(run_in(dir.path(), dir.path(), {zrfala, "engines", "sapi"}), 2);
}

}  // namespace
}  // namespace zorave
