// SPDX-License-Identifier: GPL-3.0-or-later
// zrfala voice: the stages of the second voice over the voice data of the
// settings, printed one line a line in UTF-8.
#include <gtest/gtest.h>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace zorave::testing {
namespace {

class VoiceCommandTest : public ::testing::Test {
 protected:
  // Builds a voice just large enough for the word casa. The rule for S applies between the two
  // vowels, and the diphone list names each pair that the word and its pauses need. The exception
  // file is empty but is written all the same.
  void SetUp() override {
    dir_.write("voz/portug.nrl", "(C)=k\n(A)=a\n#(S)#=\xA8z\n");
    dir_.write("voz/portug.exc", "");
    dir_.write("voz/portug.abr", "Sr=senhor\n");
    dir_.write("voz/portug.pro",
               "[DURA\xC7\xC3O]\na=80\n[CHAVES]\n[PROS\xD3"
               "DIA]\nTABHERTZ=0,0,0,90,0,100,0,110,0,0\n|XX|=573\n");
    dir_.write("voz/portug.dfn", "_ k\nk a\na z\nz a\na _\n_ _\n");
    // The slash binds tighter than the plus signs, so the path is joined first and then set into
    // the settings text.
    dir_.write("sys/ZORAVE.INI", "[TERUNATTS]\nDIR=" + dir_ / "voz" + "\n");
  }
  // Puts the program and its subcommand before the arguments, runs it and returns its exit status.
  // The output goes to files that out() and err() read afterwards.
  int voice(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {std::string(ZORAVE_BIN_DIR) + "/zrfala", "voice"});
    return run_in(dir_.path(), dir_ / "sys", arguments, dir_ / "out.txt", dir_ / "err.txt");
  }
  std::string out() { return read_file(dir_ / "out.txt"); }
  std::string err() { return read_file(dir_ / "err.txt"); }
  TempDir dir_;
};

TEST_F(VoiceCommandTest, EveryStage) {
  ASSERT_EQ(voice({"Sr. casa 1\xC2\xBA", "--stage", "expand"}), 0) << err();
  EXPECT_EQ(out(), "senhor casa primeiro \n");
  ASSERT_EQ(voice({"casa?", "--stage", "words"}), 0) << err();
  // Each line is a pitch pattern, a bar and the word; pauses carry 555.
  EXPECT_EQ(out(), "555|\n573|casa\n555|?\n555|\n");
  ASSERT_EQ(voice({"casa", "--stage", "phonemes"}), 0) << err();
  EXPECT_EQ(out(), ";555|\n__\n\n;573|casa\nk\n>a\n\xC2\xA8z\na\n\n__\n");
  ASSERT_EQ(voice({"casa", "--stage", "lines", "--engine-speed", "0", "--pitch", "0"}), 0) << err();
  EXPECT_EQ(out(),
            ";\n_ 80 50 230\n\n;casa\nk 80 50 230\na 92 80 253\nz 80\na 64 50 207\n\n"
            "_ 80 50 207\n");
  // Speed 3 takes the duration factor from 0.8 to 0.6 and pitch 11 doubles the pitch, so k goes
  // from 80 ms at 230 Hz to 60 ms at 460 Hz.
  ASSERT_EQ(voice({"casa", "--stage", "lines", "--engine-speed", "3", "--pitch", "11"}), 0);
  EXPECT_NE(out().find("k 60 50 460\n"), std::string::npos) << out();
}

// A request that cannot be understood ends with status 2, voice data that cannot be loaded with
// status 1.
TEST_F(VoiceCommandTest, BadRequestsAndMissingData) {
  EXPECT_EQ(voice({"casa"}), 2);
  EXPECT_EQ(voice({"casa", "--stage", "sound"}), 2);
  EXPECT_EQ(voice({"casa", "--stage", "lines", "--pitch", "alto"}), 2);
  dir_.write("sys/ZORAVE.INI", "[TERUNATTS]\nDIR=" + dir_ / "nada" + "\n");
  EXPECT_EQ(voice({"casa", "--stage", "words"}), 1);
  EXPECT_NE(err().find("Erro na base de dados de portugu\xC3\xAAs"), std::string::npos) << err();
}

}  // namespace
}  // namespace zorave::testing
