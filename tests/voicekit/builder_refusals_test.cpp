// SPDX-License-Identifier: GPL-3.0-or-later
// The unit database builder refuses sources it cannot use, a missing word
// list and a voice that is not installed, says so, and writes no database.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace zorave {
namespace {

namespace fs = std::filesystem;

// Runs the build_units program on small sources in a temporary directory and judges it by its exit
// code, its error text and the files it leaves. The constructor writes a set of sources that
// builds. Each refusal test then spoils one source or passes one bad argument before calling
// build, so the refusal can be traced to that change.
class BuilderRefusals : public ::testing::Test {
 protected:
  BuilderRefusals() {
    dir_.write("regras.rgr", "(A)=a\n(B)= b\n");
    dir_.write("portug.exc", "bebe=bEbe\n");
    dir_.write("palavras", "aba\nbeba\n");
    dir_.make_directory("out");
  }

  // The defaults are the good values. The word list is a file name inside the temporary directory,
  // so a name that was never written there serves as a missing list.
  int build(const std::string& voice = "pt-br", const std::string& words = "palavras") {
    return testing::run_in(
        dir_.path(), "",
        {std::string(ZORAVE_BIN_DIR) + "/build_units", "--rules", dir_ / "regras.rgr",
         "--exceptions", dir_ / "portug.exc", "--words", dir_ / words, "--out", dir_ / "out",
         "--name", "TESTE", "--voice", voice},
        dir_ / "output.txt", dir_ / "errors.txt");
  }
  std::string errors() const { return testing::read_file(dir_ / "errors.txt"); }
  bool wrote_nothing() const { return !fs::exists(dir_ / "out/TESTE.IND"); }

  testing::TempDir dir_;
};

TEST_F(BuilderRefusals, BuildsASmallDatabaseFromGoodSources) {
  EXPECT_EQ(build(), 0) << errors();
  EXPECT_GT(fs::file_size(dir_ / "out/TESTE.IND"), 0u);
  EXPECT_GT(fs::file_size(dir_ / "out/TESTE.DIF"), 0u);
}

TEST_F(BuilderRefusals, ARuleItCannotUseIsNamedWithItsLine) {
  dir_.write("regras.rgr", "(A)=a\n(B= b\n");
  EXPECT_EQ(build(), 1);
  // The directory is joined to the whole string, so the path, the line number and the reason must
  // appear as one unbroken piece.
  EXPECT_NE(errors().find(dir_ / "regras.rgr:2: the parentheses are not closed"), std::string::npos)
      << errors();
  EXPECT_TRUE(wrote_nothing());
}

TEST_F(BuilderRefusals, AnExceptionItCannotUseIsNamedWithItsLine) {
  dir_.write("portug.exc", "bebe=bEbe\n\nBeba=beba\n");
  EXPECT_EQ(build(), 1);
  EXPECT_NE(errors().find(dir_ / "portug.exc:3: the word must be lower-case letters"),
            std::string::npos)
      << errors();
  EXPECT_TRUE(wrote_nothing());
}

TEST_F(BuilderRefusals, AMissingVoiceOrWordListIsReportedAsSuch) {
  EXPECT_EQ(build("xx-nenhuma"), 1);
  EXPECT_NE(errors().find("espeak-ng has no voice \"xx-nenhuma\""), std::string::npos) << errors();
  EXPECT_EQ(build("pt-br", "nenhuma-lista"), 1);
  EXPECT_NE(errors().find("cannot read the word list " + dir_ / "nenhuma-lista"), std::string::npos)
      << errors();
  // Both refused runs share the output directory, so one check at the end covers them.
  EXPECT_TRUE(wrote_nothing());
}

}  // namespace
}  // namespace zorave
