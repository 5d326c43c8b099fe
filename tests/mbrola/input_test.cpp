// SPDX-License-Identifier: GPL-3.0-or-later
// Phoneme lines and database files that are bad: a clear error, never a
// crash or a hang.
#include <gtest/gtest.h>

#include <algorithm>

#include "mbrolalib/diphone_database.h"
#include "mbrolalib/diphone_synthesizer.h"
#include "mbrolalib/phoneme_lines.h"
#include "tests/mbrola/mbrola_fixture.h"

namespace zorave::mbrola {
namespace {

// Phoneme lines go through parse_phoneme_line, and whole database images go through
// DiphoneDatabase::load. Each either gives fields the tests can compare or returns false with a
// reason in the caller's error string. One test carries bad text on into a DiphoneSynthesizer to
// show that it still speaks afterwards. The database tests start from the bytes of a small
// fixture, then cut, lengthen or overwrite them.
TEST(PhonemeLines, ReadsNamesDurationsAndTargets) {
  PhonemeLine line;
  std::string error;
  ASSERT_TRUE(parse_phoneme_line("  a 92.5 80 253 0 200 ; a comment", line, error));
  EXPECT_EQ(line.kind, PhonemeLine::Kind::kPhoneme);
  EXPECT_EQ(line.name, "a");
  EXPECT_FLOAT_EQ(line.duration, 92.5f);
  ASSERT_EQ(line.targets.size(), 2u);
  EXPECT_FLOAT_EQ(line.targets[0].position, 80);
  EXPECT_FLOAT_EQ(line.targets[1].hertz, 200);
  // A line with nothing to speak still succeeds; only its kind tells it from a phoneme. The same
  // PhonemeLine is reused, so each call has to set the kind anew.
  ASSERT_TRUE(parse_phoneme_line(";casa", line, error));
  EXPECT_EQ(line.kind, PhonemeLine::Kind::kNothing);
  ASSERT_TRUE(parse_phoneme_line("#", line, error));
  EXPECT_EQ(line.kind, PhonemeLine::Kind::kFlush);
  // CR LF counts as one line end, a lone CR as another, and the empty line is kept: "a 1", "b 2",
  // "c 3", "", "d 4".
  EXPECT_EQ(split_lines("a 1\r\nb 2\rc 3\n\nd 4").size(), 5u);
}

TEST(PhonemeLines, RefusesBadLinesWithAReason) {
  struct Case {
    std::string line;
    std::string error;
  };
  for (const Case& c : {
           // Numbers must be used up whole and lie in range: 10x has a tail, while 1e9 and nan
           // parse as floats yet are refused. In "a 100 50" the position 50 has no pitch after it.
           // The name of 1,048,576 letters is quoted by its first 32 only, which keeps the message
           // short.
           Case{"a", "phoneme a has no duration"},
           Case{"a -5", "phoneme a has a bad duration: -5"},
           Case{"a 1e9", "phoneme a has a bad duration: 1e9"},
           Case{"a nan", "phoneme a has a bad duration: nan"},
           Case{"a 10x", "phoneme a has a bad duration: 10x"},
           Case{"a 100 50", "phoneme a has a bad pitch target: 50"},
           Case{"a 100 50 0", "phoneme a has a pitch out of range: 0"},
           Case{"a 100 50 99999", "phoneme a has a pitch out of range: 99999"},
           Case{std::string(1 << 20, 'q') + " 100",
                "phoneme name too long: " + std::string(32, 'q')},
       }) {
    PhonemeLine line;
    std::string error;
    EXPECT_FALSE(parse_phoneme_line(c.line, line, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

// Targets beyond kMaxTargets are dropped without an error. The pitches run from 100 to 199, so
// none of them is refused for its range.
TEST(PhonemeLines, AThousandTargetsKeepTheFirstOnes) {
  std::string text = "a 100";
  for (int k = 0; k < 1000; ++k) text += " 50 " + std::to_string(100 + k % 100);
  PhonemeLine line;
  std::string error;
  ASSERT_TRUE(parse_phoneme_line(text, line, error));
  EXPECT_EQ(line.targets.size(), kMaxTargets);
}

TEST(PhonemeLines, BinaryInputIsRefusedAndTheSynthesizerGoesOn) {
  const DiphoneDatabase database = testing::fixture_database();
  DiphoneSynthesizer synthesizer(database);
  std::string binary;
  // 37 is odd, so each run of 256 bytes holds every byte value once, zero and the line ends
  // included.
  for (int k = 0; k < 4096; ++k) binary += static_cast<char>((k * 37) & 0xFF);
  std::string error;
  EXPECT_FALSE(synthesizer.write(binary, error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(synthesizer.write("_ 10\na 50\n#\n", error)) << error;
  short buffer[2000];
  // 10 ms and 50 ms at 16 samples a millisecond make 960. The # line releases the last phoneme,
  // which would otherwise wait for its successor.
  EXPECT_EQ(synthesizer.read(buffer, 2000), 960);
}

TEST(DiphoneDatabaseFile, LoadsWhatWasWritten) {
  const auto bytes = testing::fixture_database_bytes();
  DiphoneDatabase database;
  std::string error;
  ASSERT_TRUE(database.load(bytes, error)) << error;
  EXPECT_EQ(database.phonemes(), (std::vector<std::string>{"_", "a", "i", "s"}));
  // Four phonemes allow 16 ordered pairs; i-s is the one left out, while s-i is present.
  EXPECT_EQ(database.diphones().size(), 15u);
  EXPECT_EQ(database.diphone(database.phoneme("i"), database.phoneme("s")), nullptr);
  ASSERT_NE(database.diphone(database.phoneme("s"), database.phoneme("i")), nullptr);
  EXPECT_EQ(database.sample_rate(), 16000);
  EXPECT_EQ(database.pitch(), 100);
}

// The first version of the file, without the sound around each diphone,
// reads as diphones with none.
TEST(DiphoneDatabaseFile, LoadsTheFirstVersion) {
  const auto bytes = testing::fixture_database_bytes();
  const size_t first_entry = 36 + 4 * 2;  // after the header and the 4 names
  std::vector<unsigned char> first(bytes.begin(), bytes.begin() + first_entry);
  first[8] = 1;
  for (size_t k = 0; k < 15; ++k) {
    const auto entry = bytes.begin() + static_cast<long>(first_entry + 32 * k);
    first.insert(first.end(), entry, entry + 24);
  }
  first.insert(first.end(), bytes.begin() + static_cast<long>(first_entry + 32 * 15), bytes.end());
  DiphoneDatabase database, current;
  std::string error;
  ASSERT_TRUE(database.load(first, error)) << error;
  ASSERT_TRUE(current.load(bytes, error)) << error;
  ASSERT_EQ(database.diphones().size(), 15u);
  for (size_t k = 0; k < 15; ++k) {
    const Diphone &d = database.diphones()[k], &c = current.diphones()[k];
    EXPECT_EQ(d.before + d.after, 0u);
    EXPECT_EQ(d.samples, c.samples);
    EXPECT_TRUE(
        std::equal(database.samples(d), database.samples(d) + d.samples, current.samples(c)));
  }
}

TEST(DiphoneDatabaseFile, RefusesWhatIsNotAWholeDatabase) {
  const auto bytes = testing::fixture_database_bytes();
  DiphoneDatabase database;
  std::string error;
  // Every truncation, a byte too many, and a file that is not ours.
  for (size_t length = 0; length < bytes.size(); length += (length < 600 ? 1 : 997)) {
    // Lengths up to 600 are tried byte by byte, the rest in steps of 997 to keep the test quick.
    EXPECT_FALSE(database.load({bytes.begin(), bytes.begin() + static_cast<long>(length)}, error))
        << length;
  }
  auto longer = bytes;
  longer.push_back(0);
  EXPECT_FALSE(database.load(longer, error));
  EXPECT_EQ(error, "the database's length does not match its index");
  const std::string riff = "RIFF\x24\0\0\0WAVEfmt ";
  EXPECT_FALSE(database.load({riff.begin(), riff.end()}, error));
  EXPECT_EQ(error, "not a diphone database");
  // An index entry pointing past the samples.
  auto damaged = bytes;
  const size_t first_entry = 36 + 4 * 2;  // after the header and the 4 names
  // These are bytes 52 to 55 of the file. Its length stays right, so the index check has to catch
  // the count.
  for (size_t k = 8; k < 12; ++k) damaged[first_entry + k] = 0xFF;  // its sample count
  EXPECT_FALSE(database.load(damaged, error));
  EXPECT_EQ(error, "the database's index is damaged");
  EXPECT_FALSE(database.load_file("/nonexistent/database", error));
}

TEST(DiphoneDatabaseFile, RenamingAndCloning) {
  DiphoneDatabase database = testing::fixture_database();
  EXPECT_TRUE(database.rename("s", "ss"));
  EXPECT_EQ(database.phoneme("s"), -1);
  EXPECT_TRUE(database.clone("a", "aa"));
  // The clone is made after the renaming, so its pairs must be found under the new name ss.
  EXPECT_NE(database.diphone(database.phoneme("aa"), database.phoneme("ss")), nullptr);
  EXPECT_NE(database.diphone(database.phoneme("aa"), database.phoneme("a")), nullptr);
  EXPECT_FALSE(database.clone("zz", "y"));
  EXPECT_FALSE(database.rename("a", "i"));
}

}  // namespace
}  // namespace zorave::mbrola
