// SPDX-License-Identifier: GPL-3.0-or-later
// Braille beside speech: the whole dialogue of the letter preparer, shown
// on a braille display, sounds exactly as it does without one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace zorave {
namespace {

namespace fs = std::filesystem;
using testing::read_file;

// The sound log, the screen and the last letter of a run of the end-to-end
// fixture with the braille display `braille`.
std::string run_with(const std::string& braille) {
  testing::TempDir dir;
  fs::copy(fs::path(ZORAVE_SOURCE_DIR) / "tests/e2e/fixtures/letters", dir.path(),
           fs::copy_options::recursive);
  const std::string remalot = std::string(ZORAVE_BIN_DIR) + "/remalot";
  EXPECT_EQ(testing::run_in(dir.path(), dir.path(),
                            {remalot, "--headless", "--braille=" + braille, "--keys", "keys.txt",
                             "--screen-out", "screen.txt", "--sound-log", "sound.log"}),
            0);
  return read_file(dir / "sound.log") + "\n--\n" + read_file(dir / "screen.txt") + "\n--\n" +
         read_file(dir / "saida/3.CPR").substr(0, 40);
}

TEST(BrailleDialogue, WhatIsHeardIsTheSameWithADisplay) {
  const std::string without = run_with("none");
  EXPECT_NE(without.find(" key "), std::string::npos);
  EXPECT_EQ(run_with("virtual"), without);
}

}  // namespace
}  // namespace zorave
