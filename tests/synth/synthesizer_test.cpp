// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up and release of the synthesizer, its settings per speed, and a
// voice database that is missing or damaged.
#include "synth/synthesizer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/virtual/fault_injecting_files.h"
#include "tests/synth/synth_fixture.h"

namespace zorave::synth::testing {
namespace {

// Starts the synthesizer over a temporary voice directory, spoils files or settings in one way
// after another, and checks the start code, the failure text and what is heard. Each unit holds
// one sample value, so what is heard reduces to runs of a value and a count. Settings must be
// applied before a start, because they name the database. Tests that try several starts drop the
// old synthesizer first, so that no state carries over.
const std::vector<Unit> kUnits = {{"$KA", 3001, 10}, {"$ZA", 3001, 11}};

using Runs = std::vector<SampleRun>;

class SynthesizerTest : public SynthFixture {};

// No start is needed: applying the settings hands the playback switches and pause lengths to the
// output at once.
TEST_F(SynthesizerTest, AppliedSettingsReachTheTalkingServices) {
  const SpeedSettings settings{{"LENTO", 100, 200, 300}, {true, false}, {1, 2, 3}};
  synthesizer().apply_synthesizer_settings(settings);
  EXPECT_EQ(synthesizer().settings(), settings);
  EXPECT_EQ(output_.playback, settings.playback);
  EXPECT_EQ(output_.pauses, settings.pauses);
}

// Calls synthesizer() and not start(), which would apply the fixture's own settings over the
// initial ones.
TEST_F(SynthesizerTest, InitialSettingsHoldUntilASpeedIsApplied) {
  EXPECT_EQ(synthesizer().unit_settings(), (UnitSettings{"DIFONES2", 400, 0, 100}));
  EXPECT_EQ(synthesizer().settings().pauses, (PauseLengths{250, 150, 200}));
}

TEST_F(SynthesizerTest, StartsAndReleases) {
  standard_setup(kUnits);
  // A start must leave the process's current directory as it was, whether it succeeds or fails.
  const std::string before = files_.current_directory();
  EXPECT_EQ(start(), 0);
  EXPECT_TRUE(synthesizer().started());
  EXPECT_EQ(files_.current_directory(), before);
  EXPECT_EQ(synthesizer().letters_directory(), letters() + "/");
  EXPECT_EQ(synthesizer().diphone_directory(), diphones() + "/");
  // An unstressed vowel loses the cut: 3001 - 400 = 2601. A single word has no gap after it.
  EXPECT_EQ(heard("[ka]"), (Runs{{10, 2601}}));

  synthesizer().release_synthesizer();
  EXPECT_FALSE(synthesizer().started());
  EXPECT_EQ(heard("[ka]"), Runs{});  // nothing until the next start
  // An image with a header and no samples would also give no runs, so the absence of images is
  // checked as well.
  EXPECT_TRUE(output_.images.empty());

  EXPECT_EQ(start(), 0);  // a speed change: release, then start again
  EXPECT_EQ(heard("[ka]"), (Runs{{10, 2601}}));
}

// The damage adds up: each step leaves the earlier files missing, so the expected text also fixes
// the order of the checks. They run from the letters directory to the diphone directory, index,
// data file, rules and exceptions. Code 2 stands for the two translator files, code 1 for all that
// comes before them.
TEST_F(SynthesizerTest, StartUpFailures) {
  standard_setup(kUnits);
  const std::string before = files_.current_directory();
  // The failure names what is missing.
  const auto fails_with = [&](int code, const std::string& failure) {
    synthesizer_.reset();
    EXPECT_EQ(start(), code) << failure;
    EXPECT_EQ(synthesizer().start_failure(), failure);
    EXPECT_EQ(files_.current_directory(), before) << failure;
  };
  const std::string d = diphones() + "/";
  std::filesystem::rename(d + "portug.exc", root_ / "portug.exc");
  fails_with(2, "the exceptions file " + d + "portug.exc is missing");
  std::filesystem::rename(d + "regras.rgr", root_ / "regras.rgr");
  fails_with(2, "the rules file " + d + "regras.rgr is missing");
  std::filesystem::remove(d + "TESTE.DIF");
  fails_with(1, "the unit data file " + d + "TESTE.DIF is missing");
  std::filesystem::remove(d + "TESTE.IND");
  fails_with(1, "the unit index " + d + "TESTE.IND is missing");
  // A directory of that name exists but has no bytes to read, which must be told apart from a
  // missing index.
  std::filesystem::create_directory(d + "TESTE.IND");
  fails_with(1, "the unit index " + d + "TESTE.IND cannot be read");
  std::filesystem::remove_all(diphones());
  fails_with(1, "the diphone directory " + d + " cannot be used: No such file or directory");
  std::filesystem::remove_all(letters());
  fails_with(1,
             "the letters directory " + letters() + "/ cannot be used: No such file or directory");

  // Without a database name there is no database.
  standard_setup(kUnits);
  settings_.units.database_name = "";
  fails_with(1, "no voice database is named");
  EXPECT_EQ(synthesizer().database_name(), "");
  // With the name back the same files start, so the name alone caused the failure.
  settings_.units.database_name = "TESTE";
  fails_with(0, "");
}

TEST_F(SynthesizerTest, AnIndexLargerThanAnyInventoryIsADamagedDatabase) {
  standard_setup(kUnits);
  const std::string path = diphones() + "/TESTE.IND";
  // Sparse files: the refused ones must not be read to be refused.
  const struct {
    // Needs 64 bits: 3 << 30 is 3221225472, more than an int holds.
    uint64_t size;
    int code;
  } cases[] = {
      {synth::UnitIndex::kLargestFileSize, 0},
      {synth::UnitIndex::kLargestFileSize + 1, 1},
      {uint64_t{3} << 30, 1},
  };
  for (const auto& c : cases) {
    std::filesystem::resize_file(path, c.size);
    synthesizer_.reset();
    EXPECT_EQ(start(), c.code) << c.size;
    EXPECT_EQ(synthesizer().start_failure(),
              c.code == 0 ? "" : "the unit index " + path + " is larger than an index can be");
  }
  // The largest index that opens holds 65535 entries; the last one is found.
  std::string index;
  // Writes 65534 entries, which leaves room for just one more. "$A" sorts before "$ZA", so the
  // names stay in the order unit_database gives them.
  for (size_t k = 0; k + 1 < synth::UnitIndex::kLargestCount; ++k) {
    synth::append_index_entry(index, "$A", 1, 0);
  }
  synth::append_index_entry(index, "$ZA", 1200, 0);
  // One byte less than an entry, so it adds to the size but not to the count; one byte more would
  // complete entry 65536.
  index += std::string(synth::UnitIndex::kEntrySize - 1, 'x');
  ASSERT_EQ(index.size(), synth::UnitIndex::kLargestFileSize);
  root_.write("difones/TESTE.IND", index);
  root_.write("difones/TESTE.DIF", std::string(1200, '\x40'));
  synthesizer_.reset();
  ASSERT_EQ(start(), 0);
  // The stressed vowel keeps the unit whole, so all 1200 samples are heard.
  EXPECT_EQ(heard("[zA]"), (Runs{{0x40, 1200}}));
}

TEST_F(SynthesizerTest, DirectoriesMustBeNamedAndExist) {
  standard_setup(kUnits);
  const struct {
    const char* what;
    DatabaseDirectories directories;
    int code;
  } cases[] = {
      {"both", directories(), 0},
      {"no letters directory named", {"", diphones() + "/"}, 1},
      {"no diphone directory named", {letters() + "/", ""}, 1},
      {"a letters directory that is a file", {diphones() + "/TESTE.IND/", diphones() + "/"}, 1},
  };
  for (const auto& c : cases) {
    synthesizer_.reset();
    // Applied by hand because start() of the fixture passes its own directories and could not take
    // those of the case.
    synthesizer().apply_synthesizer_settings(settings_);
    EXPECT_EQ(synthesizer().start_synthesizer(c.directories), c.code) << c.what;
    EXPECT_EQ(synthesizer().start_failure().empty(), c.code == 0) << c.what;
  }
}

// Every file operation of the start is needed: whichever one fails, the
// synthesizer does not start with a database or translator file read only
// in part, and says why.
TEST_F(SynthesizerTest, AnyFailingFileOperationStopsTheStart) {
  standard_setup(kUnits);
  // Both files have content, so a read that stopped halfway would lose rules or entries.
  write_translator_files("(C)=k\n(A)=a\n", "casa=cas\nsala=sal\n");
  // Starts a new synthesizer in which the file operation of the given number fails, counted from
  // 1. With 0 none fails, and the run serves to count the operations.
  const auto start_failing = [&](uint64_t failing) {
    platform::OperationFaults faults(failing);
    platform::FaultInjectingFileSystem files(files_, faults);
    Synthesizer synthesizer({files, output_});
    synthesizer.apply_synthesizer_settings(settings_);
    const int code = synthesizer.start_synthesizer(directories());
    if (failing == 0) return std::make_pair(code, faults.count());
    EXPECT_NE(code, 0) << failing;
    EXPECT_NE(synthesizer.start_failure().find("cannot be read"), std::string::npos)
        << failing << ": " << synthesizer.start_failure();
    return std::make_pair(code, faults.count());
  };
  const auto [code, operations] = start_failing(0);
  ASSERT_EQ(code, 0);
  // The index, the data file, and three reads of each translator file.
  EXPECT_EQ(operations, 11u);
  // The count from the faultless run bounds the loop, so each operation of the start fails once.
  for (uint64_t failing = 1; failing <= operations; ++failing) start_failing(failing);
}

TEST_F(SynthesizerTest, TranslatesThroughTheLoadedFiles) {
  standard_setup(kUnits);
  write_translator_files("(C)=k\n(A)=a\n", "casa=cas\n");
  ASSERT_EQ(start(), 0);
  // The alias "cas" is translated in place of the word. S has no rule here, so it falls through to
  // the letter's recording, " /_S".
  EXPECT_EQ(synthesizer().translate_to_phonemes("casa"), "[k/a/ /_S]");
  // The plural is not in the exceptions, yet the alias of "casa" is used with one more S after it.
  // Without the alias a second "a" would appear.
  EXPECT_EQ(synthesizer().translate_to_phonemes("CASAS"), "[k/a/ /_S/ /_S]");
}

TEST_F(SynthesizerTest, ADamagedDatabaseGivesWhatCanBeRead) {
  standard_setup(kUnits);
  auto [index, data] = unit_database({{"$KA", 3001, 10}, {"$ZA", 3001, 11}});
  // $ZA's offset is moved past the end; the data file is 1000 bytes short;
  // a stray remainder follows the last entry; $ZB's name says 200 letters.
  index.replace(15 + 11, 4, little_endian(1u << 30, 4));
  index += std::string("\xC8$ZB") + std::string(13, '\x01');
  index += "xyz";
  data.resize(data.size() - 1000);
  root_.write("difones/TESTE.IND", index);
  root_.write("difones/TESTE.DIF", data);
  // Damage inside the entries does not stop the start; it shows only when a unit is asked for.
  ASSERT_EQ(start(), 0);
  EXPECT_EQ(heard("[kA]"), (Runs{{10, 3001}}));
  EXPECT_EQ(heard("[za]"), Runs{});
  EXPECT_EQ(heard("[zb]"), Runs{});
  // The data file is cut inside $KA's neighbour: what is there is heard.
  synthesizer().release_synthesizer();
  // Writes a sound index and data file, so it must come before the short data file that replaces
  // the second of them.
  write_database({{"$KA", 3001, 10}, {"$ZA", 3001, 11}});
  root_.write("difones/TESTE.DIF", std::string(3001, '\x0A') + std::string(500, '\x0B'));
  ASSERT_EQ(start(), 0);
  // The index promises 3001 samples from offset 3001, but the file ends after 500 of them.
  EXPECT_EQ(heard("[zA]"), (Runs{{11, 500}}));
}

TEST_F(SynthesizerTest, CharacterRecordingsOfEveryShape) {
  standard_setup(kUnits);
  ASSERT_EQ(start(), 0);
  // PCM, one channel, 11025 samples and bytes per second (0x2B11), one byte per frame, 8 bits. The
  // length 16 is given because the zero bytes would otherwise end the string early.
  const std::string fmt =
      std::string("\x01\x00\x01\x00\x11\x2B\x00\x00\x11\x2B\x00\x00\x01\x00\x08\x00", 16);
  // The RIFF size is left at zero, and the recordings built with it are still played, so playing
  // does not depend on that field.
  const auto riff = [](const std::string& body) {
    return "RIFF" + little_endian(0, 4) + "WAVE" + body;
  };
  // Writes the true length of the body. The two "short" cases write a larger one by hand: a format
  // block that claims 400 bytes gives nothing, while data that claims 5000 gives the 70 present.
  const auto chunk = [](const std::string& id, const std::string& body) {
    return id + little_endian(static_cast<uint32_t>(body.size()), 4) + body;
  };
  const struct {
    const char* what;
    std::string file;
    Runs runs;
  } cases[] = {
      {"plain", wave_file(100, 50), {{50, 100}}},
      {"identifiers in any case",
       "riff" + little_endian(0, 4) + "WAVE" + chunk("FMT ", fmt) +
           chunk("Data", std::string(90, '\x33')),
       {{0x33, 90}}},
      {"a list before the data",
       riff(chunk("fmt ", fmt) + chunk("LIST", "abcd") + chunk("data", std::string(80, '\x34'))),
       {{0x34, 80}}},
      {"a list first", riff(chunk("LIST", "abcd") + chunk("fmt ", fmt) + chunk("data", "xx")), {}},
      {"not RIFF", "RIFX" + wave_file(10, 1).substr(4), {}},
      {"no data", riff(chunk("fmt ", fmt)), {}},
      {"empty data", riff(chunk("fmt ", fmt) + chunk("data", "")), {}},
      {"short format block", riff("fmt " + little_endian(400, 4) + fmt), {}},
      {"short data",
       riff(chunk("fmt ", fmt) + "data" + little_endian(5000, 4) + std::string(70, '\x35')),
       {{0x35, 70}}},
      {"too long for the buffer", wave_file(70000, 54), {{54, 63955}}},
      {"empty file", "", {}},
  };
  for (const auto& c : cases) {
    // 98 is the code of "b", the letter that "/_b" asks for. The file changes while the
    // synthesizer stays started, so a recording must be read afresh each time it is heard.
    root_.write("letras/_98.wav", c.file);
    EXPECT_EQ(heard("[ /_b]"), c.runs) << c.what;
  }
}

}  // namespace
}  // namespace zorave::synth::testing
