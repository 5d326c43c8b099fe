// SPDX-License-Identifier: GPL-3.0-or-later
// The real remalot binary on the virtual platform: a prepared directory, a
// key script, and the outbox and screen compared with expected files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "config/configuration.h"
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

// The end-to-end fixture in a directory of its own, with `replacements`
// (a pattern and its replacement) made in its settings file.
fs::path fixture_copy(const testing::TempDir& dir,
                      const std::vector<std::pair<std::string, std::string>>& replacements) {
  const fs::path fixture = fs::path(ZORAVE_SOURCE_DIR) / "tests/e2e/fixtures/letters";
  fs::copy(fixture, dir.path(), fs::copy_options::recursive);
  std::string settings = read_file(dir / config::kSettingsFileName);
  for (const auto& [pattern, replacement] : replacements) {
    settings = std::regex_replace(settings, std::regex(pattern), replacement);
  }
  dir.write(config::kSettingsFileName, settings);
  return fixture;
}

int run_remalot(const testing::TempDir& dir, const std::string& errors) {
  const std::string remalot = std::string(ZORAVE_BIN_DIR) + "/remalot";
  return run_in(dir.path(), dir.path(),
                {remalot, "--headless", "--keys", "keys.txt", "--screen-out", "screen.txt",
                 "--sound-log", "sound.log"},
                "", errors);
}

TEST(RemalotEndToEnd, ABlankSenderIsSaidAndTheLettersAreStillWritten) {
  testing::TempDir dir;
  fixture_copy(dir, {{"\nENDERUSUARIO=[^\n]*", "\nENDERUSUARIO="}});
  const std::string errors = dir / "errors.txt";
  EXPECT_EQ(run_remalot(dir, errors), 0);
  EXPECT_NE(read_file(dir / "screen.txt")
                .find("Preparador de cartas para lista de pessoas\n\nRemetente n\u00e3o "
                      "configurado\nNome do arquivo com a lista de pessoas\n"),
            std::string::npos)
      << read_file(dir / "screen.txt");
  EXPECT_EQ(read_file(errors),
            "remalot: no sender address is configured (ENDERUSUARIO of [MENSIVO]): every letter "
            "goes out with MAIL FROM:<>\n"
            "remalot: set it with: zrfala config MENSIVO ENDERUSUARIO voce@exemplo.br\n");
  EXPECT_TRUE(read_file(dir / "saida/3.CPR").starts_with("MAIL FROM:<>\r\n"));
}

// A key script types the second combinations of the keys the desktop keeps
// as a user types them: Shift+Alt+F9 by default, or the combination the
// settings name, starts the screen review (its beep, then Ctrl+K says the
// row and the column); with another one named, or none, Shift+Alt+F9 does
// nothing and Escape leaves the dialogue.
TEST(RemalotEndToEnd, ASecondCombinationInAScriptStartsTheScreenReview) {
  struct Case {
    std::string setting;
    std::string key;
    bool reviews;
  };
  const std::vector<Case> cases = {
      {"", "{Shift+Alt+F9}", true},
      {"REVISAOTELA=Ctrl+Shift+F8", "{Ctrl+Shift+F8}", true},
      {"REVISAOTELA=Ctrl+Shift+F8", "{Shift+Alt+F9}", false},
      {"REVISAOTELA=", "{Shift+Alt+F9}", false},
  };
  // Ctrl+Alt+F9 reaches the editor as the console's key 0 102.
  const std::regex review("key 102\n[0-9]+ beep\n[0-9]+ key 11\n[0-9]+ words quatro\n");
  for (const Case& c : cases) {
    testing::TempDir dir;
    fixture_copy(dir, {{"\\[TRADUTOR\\]", "[TECLADO]\n" + c.setting + "\n\n[TRADUTOR]"}});
    dir.write("keys.txt", c.key + "{Ctrl+K}{Esc}");
    EXPECT_EQ(run_remalot(dir, dir / "errors.txt"), 0);
    const std::string heard = read_file(dir / "sound.log");
    EXPECT_EQ(std::regex_search(heard, review), c.reviews) << c.setting << " " << c.key << "\n"
                                                           << heard;
  }
}

// An outbox the letters cannot go to is told on standard error with the
// system's reason; the spoken text is the program's own.
void expect_outbox_failure(const std::string& outbox, mode_t mode, const std::string& told) {
  testing::TempDir dir;
  fixture_copy(dir, {{"\nDIRENVIA=[^\n]*", "\nDIRENVIA=" + outbox}});
  ::chmod((dir / "saida").c_str(), mode);
  const std::string errors = dir / "errors.txt";
  EXPECT_EQ(run_remalot(dir, errors), 0);
  ::chmod((dir / "saida").c_str(), 0755);
  EXPECT_EQ(read_file(errors), told);
  EXPECT_NE(read_file(dir / "screen.txt")
                .find("Gerando cartas\nFaltou espa\u00e7o no disco\nCartas geradas  1\n"),
            std::string::npos)
      << read_file(dir / "screen.txt");
}

TEST(RemalotEndToEnd, AMissingOutboxIsToldWithItsReason) {
  expect_outbox_failure("sumiu", 0755,
                        "remalot: the outbox sumiu cannot be used: No such file or directory\n");
}

TEST(RemalotEndToEnd, AReadOnlyOutboxIsToldWithItsReason) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop the super-user";
  expect_outbox_failure("saida/", 0555,
                        "remalot: no letter can be made in the outbox saida: Permission denied\n");
}

// The synthesizer cannot speak: the console says it, standard error says
// what was missing and where the settings came from, the error beep is
// heard, and after Enter the program ends with 1.
TEST(RemalotEndToEnd, ASynthesizerThatCannotStartSaysWhatIsMissing) {
  testing::TempDir dir;
  fixture_copy(dir, {});
  fs::remove(dir / "difones/portug.exc");
  dir.write("keys.txt", "{Enter}");
  const std::string errors = dir / "errors.txt";
  EXPECT_EQ(run_remalot(dir, errors), 1);
  EXPECT_TRUE(
      read_file(dir / "screen.txt")
          .starts_with("Erro de inicializa\u00e7\u00e3o: 2\nBanco de dados de voz: TESTE\n"));
  EXPECT_EQ(read_file(errors),
            "remalot: the built-in synthesizer cannot start (2): the exceptions file difones/"
            "portug.exc is missing\nremalot: settings read from " +
                dir / config::kSettingsFileName + "\n");
  EXPECT_NE(read_file(dir / "sound.log").find(" beep\n"), std::string::npos);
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
  dir.write(config::kSettingsFileName,
            "[ZORAVE]\nPGMZORAVE=/opt/q\n[TRADUTOR]\nDIRLETRAS=@/som/\n");
  const std::string zrfala = std::string(ZORAVE_BIN_DIR) + "/zrfala";
  const std::string out = dir / "out.txt";
  EXPECT_EQ(run_in(dir.path(), dir.path(), {zrfala, "config", "tradutor", "dirletras"}, out), 0);
  EXPECT_EQ(read_file(out), "/opt/q/som/\n");
}

// The platform's voices are listed for both speech libraries, Brazilian
// Portuguese first; without espeak-ng's data there are none.
TEST(ZrfalaEndToEnd, EnginesListsThePlatformsVoices) {
  testing::TempDir dir;
  const std::string zrfala = std::string(ZORAVE_BIN_DIR) + "/zrfala";
  const std::string out = dir / "out.txt";
  EXPECT_EQ(run_in(dir.path(), dir.path(), {zrfala, "engines"}, out), 0);
  const std::string lines = read_file(out);
  EXPECT_TRUE(lines.starts_with("5 1 Portuguese (Brazil)\n")) << lines.substr(0, 200);
  EXPECT_NE(lines.find("\n54 1 Portuguese (Brazil)\n"), std::string::npos);
  EXPECT_EQ(run_in(dir.path(), dir.path(), {zrfala, "engines", "sapi"}), 2);
  std::filesystem::create_directories(dir / "nada/espeak-ng-data");
  const int code = testing::run({.directory = dir.path(),
                                 .system_directory = dir.path(),
                                 .arguments = {zrfala, "engines"},
                                 .output = out,
                                 .errors = dir / "errors.txt",
                                 .input = "/dev/null",
                                 .environment = {"ESPEAK_DATA_PATH=" + (dir / "nada")}});
  EXPECT_EQ(code, 0);
  EXPECT_EQ(read_file(out), "no speech engine voices are installed\n");
}

// Named files that are not regular files are refused at once instead of
// hanging (a pipe without a writer) or playing without end (a device).
TEST(ZrfalaEndToEnd, PlayRefusesPipesDevicesAndDirectories) {
  testing::TempDir dir;
  const std::string pipe = dir / "fila.wav";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  dir.make_directory("pasta.wav");
  const std::string zrfala = std::string(ZORAVE_BIN_DIR) + "/zrfala";
  const std::string errors = dir / "errors.txt";
  EXPECT_EQ(
      run_in(dir.path(), dir.path(),
             {zrfala, "play", "--headless", pipe, "/dev/zero", dir / "pasta.wav"}, "", errors),
      1);
  const std::string why = ": missing, or not a WAV file\n";
  EXPECT_EQ(read_file(errors), "zrfala: cannot play " + pipe + why +
                                   "zrfala: cannot play /dev/zero" + why + "zrfala: cannot play " +
                                   dir / "pasta.wav" + why);
}

TEST(ZrfalaEndToEnd, NumberSaysWhichValuesItRefuses) {
  testing::TempDir dir;
  const std::string zrfala = std::string(ZORAVE_BIN_DIR) + "/zrfala";
  const std::string out = dir / "out.txt";
  const std::string errors = dir / "errors.txt";
  struct Case {
    const char* argument;
    int code;
    const char* output;
    const char* error;
  };
  const Case cases[] = {
      {"2000000000000", 0, "dois trilh\u00f5es \n", ""},
      {"000999999999999999", 0,
       "novecentos e noventa e nove trilh\u00f5es novecentos e noventa e nove bilh\u00f5es "
       "novecentos e noventa e nove milh\u00f5es novecentos e noventa e nove mil e novecentos "
       "e noventa e nove\n",
       ""},
      {"1000000000000000", 1, "",
       "zrfala: number out of range (at most 999999999999999): 1000000000000000\n"},
      {"abc", 1, "", "zrfala: not a number: abc\n"},
      {"-5", 2, "", "zrfala: unknown option: -5\n"},
      {"", 1, "", "zrfala: not a number: \n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run_in(dir.path(), dir.path(), {zrfala, "number", c.argument}, out, errors), c.code)
        << c.argument;
    EXPECT_EQ(read_file(out), c.output) << c.argument;
    EXPECT_EQ(read_file(errors), c.error) << c.argument;
  }
}

TEST(ZrfalaEndToEnd, ConfigWritesAValueThatIsReadBack) {
  testing::TempDir dir;
  dir.make_directory("sys");
  const std::string zrfala = std::string(ZORAVE_BIN_DIR) + "/zrfala";
  const std::string out = dir / "out.txt";
  const std::string errors = dir / "errors.txt";
  const auto config = [&](std::vector<std::string> words) {
    words.insert(words.begin(), {zrfala, "config"});
    return run_in(dir.path(), dir / "sys", words, out, errors);
  };
  // No settings file yet: nothing to read, and the first value makes one in
  // the system directory.
  EXPECT_EQ(config({"MENSIVO", "NOMEUSUARIO"}), 1);
  EXPECT_EQ(config({"MENSIVO", "NOMEUSUARIO", "Jos\xC3\xA9 Lima"}), 0);
  EXPECT_EQ(config({"mensivo", "nomeusuario"}), 0);
  EXPECT_EQ(read_file(out), "Jos\xC3\xA9 Lima\n");
  EXPECT_EQ(read_file(dir / ("sys/" + config::kSettingsFileName)),
            "[MENSIVO]\nNOMEUSUARIO=Jos\xC3\xA9 Lima\n");

  // A file of CR LF lines with comments changes in that one line only.
  const std::string before =
      "; Configura\xC3\xA7\xC3\xA3o\r\n[TRADUTOR]\r\n; 1 a 5\r\nVelocidade=3\r\nSAPI=N\r\n"
      "\r\n[MENSIVO]\r\nDIRENVIA=/var/saida/\r\n";
  dir.write("sys/" + config::kSettingsFileName, before);
  EXPECT_EQ(config({"TRADUTOR", "VELOCIDADE", "5"}), 0);
  std::string expected = before;
  expected.replace(expected.find("Velocidade=3"), 12, "Velocidade=5");
  EXPECT_EQ(read_file(dir / ("sys/" + config::kSettingsFileName)), expected);
  EXPECT_EQ(config({"TRADUTOR", "VELOCIDADE"}), 0);
  EXPECT_EQ(read_file(out), "5\n");

  // An empty value is there; a missing key is not.
  EXPECT_EQ(config({"MENSIVO", "NOMEUSUARIO", ""}), 0);
  EXPECT_EQ(config({"MENSIVO", "NOMEUSUARIO"}), 0);
  EXPECT_EQ(read_file(out), "\n");
  EXPECT_EQ(config({"MENSIVO", "ENDERUSUARIO"}), 1);
  EXPECT_EQ(read_file(out), "");

  // A value longer than the programs read is refused and changes nothing.
  const std::string written = read_file(dir / ("sys/" + config::kSettingsFileName));
  EXPECT_EQ(config({"MENSIVO", "NOMEUSUARIO", std::string(255, 'x')}), 1);
  EXPECT_NE(read_file(errors).find("254"), std::string::npos) << read_file(errors);
  EXPECT_EQ(read_file(dir / ("sys/" + config::kSettingsFileName)), written);
}

TEST(ZrfalaEndToEnd, ConfigWritesTheStartDirectoryCopyWhenThatIsTheOneRead) {
  testing::TempDir dir;
  dir.make_directory("sys");
  dir.write(config::kSettingsFileName, "[A]\nk=1\n");
  const std::string zrfala = std::string(ZORAVE_BIN_DIR) + "/zrfala";
  EXPECT_EQ(run_in(dir.path(), dir / "sys", {zrfala, "config", "A", "k", "2"}), 0);
  EXPECT_EQ(read_file(dir / config::kSettingsFileName), "[A]\nk=2\n");
  EXPECT_FALSE(fs::exists(dir / ("sys/" + config::kSettingsFileName)));
}

// The files written at the end of a headless run are refused before the
// dialogue begins when they cannot be written; a run refused later leaves
// none of them behind.
TEST(RemalotEndToEnd, EndFilesThatCannotBeWrittenAreRefusedFirst) {
  struct Case {
    std::vector<std::string> options;
    std::string errors;
  };
  const Case cases[] = {
      {{"--audio-out", "no/such/dir/x.wav"},
       "remalot: cannot write the sound to no/such/dir/x.wav: No such file or directory\n"},
      {{"--screen-out", "saida"}, "remalot: cannot write the screen to saida: Is a directory\n"},
      {{"--audio-out", "heard.wav", "--screen-out", "screen.txt", "--sound-log", "no/s.log"},
       "remalot: cannot write the sound log no/s.log\n"},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    fixture_copy(dir, {});
    std::vector<std::string> words = {std::string(ZORAVE_BIN_DIR) + "/remalot", "--headless",
                                      "--keys", "keys.txt"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(run_in(dir.path(), dir.path(), words, "", dir / "errors.txt"), 2) << c.errors;
    EXPECT_EQ(read_file(dir / "errors.txt"), c.errors);
    EXPECT_FALSE(fs::exists(dir / "saida/2.CPR")) << c.errors;
    EXPECT_FALSE(fs::exists(dir / "heard.wav")) << c.errors;
    EXPECT_FALSE(fs::exists(dir / "screen.txt")) << c.errors;
  }
}

}  // namespace
}  // namespace zorave
