// SPDX-License-Identifier: GPL-3.0-or-later
// The directories read straight from the system copy of the settings file.
#include "config/directories.h"

#include <gtest/gtest.h>

#include <string>

#include "config/configuration.h"
#include "config/system_copy.h"
#include "platform/posix/private_profile.h"
#include "tests/support/temp_dir.h"

namespace zorave::config {
namespace {

class DirectoriesTest : public ::testing::Test {
 protected:
  void write_system(const std::string& text) { root_.write("sys/" + kSettingsFileName, text); }

  zorave::testing::TempDir root_;
  platform::PrivateProfile profile_{root_ / "sys"};
  const DirectoryDefaults defaults_{"/padrao/letras", "/padrao/difones", "/familia"};
};

TEST_F(DirectoriesTest, EachDirectoryGetsOneTrailingSeparator) {
  write_system(
      "[ZORAVE]\nPGMZORAVE=/p\n[TRADUTOR]\nDIRLETRAS=/l\ndirLetras=/ignorado\n"
      "DIRDIFONES=/d/\n");
  // One key, matched without regard to case, serves both letters directories.
  EXPECT_EQ(letters_directory(profile_, defaults_), "/l/");
  EXPECT_EQ(synthesizer_letters_directory(profile_, defaults_), "/l/");
  EXPECT_EQ(diphone_directory(profile_, defaults_), "/d/");
  // An empty value stays empty.
  write_system("[ZORAVE]\nPGMZORAVE=/p\n[TRADUTOR]\nDIRLETRAS=\n");
  EXPECT_EQ(letters_directory(profile_, defaults_), "");
}

// A leading "@" is the program directory of the same file, and the family
// directory when that names none; an "@" further on is text.
TEST_F(DirectoriesTest, ALeadingMarkerNamesTheProgramDirectory) {
  struct Case {
    const char* program;  // the [ZORAVE] section
    const char* value;
    const char* expected;
  };
  const Case cases[] = {
      {"PGMZORAVE=/p\n", "@/d/", "/p/d/"},
      {"PGMZORAVE=\n", "@/d/", "/familia/d/"},
      {"PGMZORAVE=@\n", "@/som/difones/", "/familia/som/difones/"},
      {"", "@/", "/familia/"},
      {"PGMZORAVE=/p\n", "/x/@/d/", "/x/@/d/"},
  };
  for (const Case& c : cases) {
    write_system(std::string("[ZORAVE]\n") + c.program + "[TRADUTOR]\nDIRLETRAS=" + c.value +
                 "\nDIRDIFONES=" + c.value + "\n");
    EXPECT_EQ(letters_directory(profile_, defaults_), c.expected) << c.program << c.value;
    EXPECT_EQ(synthesizer_letters_directory(profile_, defaults_), c.expected) << c.value;
    EXPECT_EQ(diphone_directory(profile_, defaults_), c.expected) << c.value;
  }
}

TEST_F(DirectoriesTest, OnlyTheSystemCopyCounts) {
  // This file lies outside "sys", so the defaults apply, and they get a separator too.
  root_.write(kSettingsFileName, "[TRADUTOR]\nDIRLETRAS=/start\nDIRDIFONES=/start\n");
  EXPECT_EQ(letters_directory(profile_, defaults_), "/padrao/letras/");
  EXPECT_EQ(synthesizer_letters_directory(profile_, defaults_), "/padrao/letras/");
  EXPECT_EQ(diphone_directory(profile_, defaults_), "/padrao/difones/");
  // Now the system copy exists but lacks the key, which also gives the default.
  write_system("[TRADUTOR]\n");
  EXPECT_EQ(diphone_directory(profile_, defaults_), "/padrao/difones/");
}

TEST_F(DirectoriesTest, TheSynthesizerReadsShorterValues) {
  const std::string longest(300, 'a');
  write_system("[TRADUTOR]\nDIRLETRAS=/" + longest + "\nDIRDIFONES=/" + longest + "\n");
  // The limit counts the leading slash: 1 + 253 characters make 254, and the separator added after
  // the cut makes 255. For the synthesizer 1 + 78 make 79, and 80 with the separator.
  const std::string kept_254 = std::string("/").append(longest, 0, 253).append("/");
  const std::string kept_79 = std::string("/").append(longest, 0, 78).append("/");
  EXPECT_EQ(letters_directory(profile_, defaults_), kept_254);
  EXPECT_EQ(synthesizer_letters_directory(profile_, defaults_), kept_79);
  EXPECT_EQ(diphone_directory(profile_, defaults_), kept_79);
  EXPECT_EQ(read_system_copy(profile_, "TRADUTOR", "DIRLETRAS", "", 5), "/aaaa");
  // The limit applies to the default as well: "padrao" cut to 3 is "pad".
  EXPECT_EQ(read_system_copy(profile_, "TRADUTOR", "NADA", "padrao", 3), "pad");
}

}  // namespace
}  // namespace zorave::config
