// SPDX-License-Identifier: GPL-3.0-or-later
// The recordings renderer refuses tables it cannot use and a voice that is
// not installed, with a message that says so, and writes nothing then.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace zorave {
namespace {

namespace fs = std::filesystem;
using testing::read_file;

const std::string kSources = std::string(ZORAVE_SOURCE_DIR) + "/voicekit/recordings/";

// Runs the renderer with its standard error going to `errors`; its exit code.
int render(std::vector<std::string> arguments, const std::string& errors) {
  // The argument list is taken by value, so putting the program's path at its front leaves the
  // caller's list as it was.
  arguments.insert(arguments.begin(), std::string(ZORAVE_BIN_DIR) + "/render_recordings");
  return testing::run_in(".", "", arguments, "", errors);
}

class RenderRefusals : public ::testing::Test {
 protected:
  // Only the character table and the voice vary. The prompt table is the project's own and both
  // output folders lie in this test's directory, so a refusal can be traced to what the test
  // passed in.
  int run(const std::string& characters, const std::string& voice = "pt-br") {
    return render(
        {"--prompts", dir_ / "out/remalot", "--letters", dir_ / "out/letras", "--characters",
         characters, "--system-prompts", kSources + "system_prompts.txt", "--voice", voice},
        dir_ / "errors.txt");
  }
  std::string errors() const { return read_file(dir_ / "errors.txt"); }
  // One file stands for all output. Nothing clears the folder between runs, so in the table test a
  // file left by an early case would fail the later checks too.
  bool wrote_nothing() const { return !fs::exists(dir_ / "out/letras/_65.wav"); }

  testing::TempDir dir_;
};

TEST_F(RenderRefusals, AVoiceThatIsNotInstalledIsNamed) {
  EXPECT_EQ(run(kSources + "character_names.txt", "xx-nenhuma"), 1);
  EXPECT_NE(errors().find("espeak-ng has no voice \"xx-nenhuma\""), std::string::npos) << errors();
  EXPECT_TRUE(wrote_nothing());
}

TEST_F(RenderRefusals, ACharacterTableItCannotUseIsNamedWithItsLine) {
  std::string complete;
  for (int code = 0; code < 256; ++code) complete += std::to_string(code) + "\tnome\n";
  const struct {
    std::string table;
    std::string message;
  } cases[] = {
      {"# comment\n300\tnome\n", "characters.txt:2: \"300\" is not a character code 0-255"},
      {"65\tnome\n65\toutro\n", "characters.txt:2: code 65 is named twice"},
      {"65 nome\n", "characters.txt:1: expected a key, a tab and a spoken text"},
      {"65\t\n", "characters.txt:1: expected a key, a tab and a spoken text"},
      {complete.substr(complete.find("1\t")), "characters.txt: code 0 has no name"},
  };
  for (const auto& c : cases) {
    const std::string table = dir_.write("characters.txt", c.table);
    EXPECT_EQ(run(table), 1) << c.message;
    EXPECT_NE(errors().find(c.message), std::string::npos) << errors();
    EXPECT_TRUE(wrote_nothing());
  }
  EXPECT_EQ(run(dir_ / "missing.txt"), 1);
  EXPECT_NE(errors().find("missing.txt: cannot be read"), std::string::npos) << errors();
}

}  // namespace
}  // namespace zorave
