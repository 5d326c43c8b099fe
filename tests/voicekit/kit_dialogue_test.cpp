// The letter preparer run on the voice kit: every prompt of the dialogue is
// heard from its recording and the count from the word recordings.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace zorave {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::run_in;

const std::string kKit = ZORAVE_KIT_DIR;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool has_line(const std::vector<std::string>& lines, const std::string& pattern) {
  const std::regex wanted(pattern);
  for (const std::string& line : lines) {
    if (std::regex_match(line, wanted)) return true;
  }
  return false;
}

TEST(VoiceKitDialogue, PromptsAndTheCountAreHeardFromTheKitsRecordings) {
  testing::TempDir dir;
  // The kit's own settings, with an outbox of this test's.
  const std::string settings =
      std::regex_replace(read_file(kKit + "/ZORAVE.INI"), std::regex("\nDIRENVIA=[^\n]*"),
                         "\nDIRENVIA=" + dir / "saida");
  ASSERT_NE(settings.find("DIRENVIA=" + dir / "saida"), std::string::npos);
  dir.write("sys/ZORAVE.INI", settings);
  dir.make_directory("saida");
  dir.write("lista.txt", "\"Ana\" <ana@exemplo.br>\nbento@exemplo.br\n\n123\n");
  dir.write("carta.txt", "Bom dia.\n");
  dir.write("keys.txt", "lista.txt{Enter}carta.txt{Enter}Aviso{Enter}");

  const std::string remalot = std::string(ZORAVE_BIN_DIR) + "/remalot";
  ASSERT_EQ(run_in(dir.path(), dir / "sys",
                   {remalot, "--headless", "--keys", "keys.txt", "--sound-log", "sound.log"}),
            0);
  EXPECT_TRUE(fs::exists(dir / "saida/1.CPR"));
  EXPECT_TRUE(fs::exists(dir / "saida/2.CPR"));

  const std::vector<std::string> log = lines_of(read_file(dir / "sound.log"));
  ASSERT_FALSE(log.empty());
  const std::string prompts =
      std::regex_replace(kKit, std::regex("[.^$|()\\[\\]{}*+?\\\\]"), "\\$&");
  for (const char* name :
       {"PCINIC", "PCNOMARQ", "PCNOMDST", "PCASSUNT", "PCGERAND", "PCCARGER", "PCFIM"}) {
    EXPECT_TRUE(has_line(log, "[0-9]+ wave " + prompts + "/remalot/" + name + "\\.wav 0")) << name;
  }
  // No words are synthesized (the blank that ends the spoken count gives an
  // empty run): prompts, typed characters and the count all have
  // recordings, and each of them is found.
  for (const std::string& line : log) {
    EXPECT_FALSE(has_line({line}, "[0-9]+ synth .*[A-Za-z].*")) << line;
    if (has_line({line}, "[0-9]+ wave .*")) {
      EXPECT_TRUE(line.ends_with(" 0")) << line;
    }
  }
  EXPECT_TRUE(has_line(log, "[0-9]+ words dois"));
  EXPECT_TRUE(fs::is_regular_file(kKit + "/som/letras/_dois.wav"));
}

}  // namespace
}  // namespace zorave
