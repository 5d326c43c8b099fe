// SPDX-License-Identifier: GPL-3.0-or-later
// The shared object through dlopen, as the voice binds it: its 23 names,
// database look-up, errors, and the kit's database.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/mbrola/mbrola_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using zorave::mbrola::testing::kInterface;

// Each test loads the shared object afresh, binds its C functions by name and drives them in the
// order a speaking program does: init_MBR with a database, write_MBR with phoneme lines,
// flush_MBR, then read_MBR until nothing is left. The interface passes no handle, so the database,
// pending input, settings and last error are state of the library that successive calls share.
// Most tests use the small fixture database, written to a scratch directory; the last one renders
// the kit's own. Sample counts are checked against the durations sent.
class Library : public ::testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW resolves the library's function references here, so a missing one fails the load
    // and not some later call.
    handle_ = dlopen(ZORAVE_MBROLA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    init = get<int (*)(char*)>("init_MBR");
    write = get<int (*)(char*)>("write_MBR");
    flush = get<int (*)()>("flush_MBR");
    read = get<int (*)(short*, int)>("read_MBR");
    readtype = get<int (*)(void*, int, int)>("readtype_MBR");
    reset = get<int (*)()>("reset_MBR");
    last_error = get<int (*)()>("lastError_MBR");
    error_text = get<char* (*)(char*, int)>("lastErrorStr_MBR");
    set_no_error = get<void (*)(int)>("setNoError_MBR");
    close = get<void (*)()>("close_MBR");
  }
  void TearDown() override {
    // close_MBR has to run before dlclose, which may unmap its code. TearDown also runs when SetUp
    // failed, hence the null checks.
    if (close != nullptr) close();
    if (handle_ != nullptr) dlclose(handle_);
  }
  // F is taken on trust: dlsym knows only names, so a signature that differs from the library's
  // would still compile. A missing name gives null.
  template <typename F>
  F get(const char* name) {
    return reinterpret_cast<F>(dlsym(handle_, name));
  }
  std::string error() {
    char text[200];
    // The text is copied into the returned string before the buffer goes away. Messages longer
    // than the buffer, such as those with a long path, would be cut.
    return error_text(text, sizeof text);
  }
  int init_path(const std::string& path) {
    // The interface takes a char* that is not const, so it gets a copy of its own to point into.
    std::string p = path;
    return init(p.data());
  }
  int send(const std::string& lines) {
    std::string l = lines;
    return write(l.data());
  }
  std::vector<short> read_all() {
    std::vector<short> out;
    short buffer[16000];
    // Zero and negative results both end the loop, so a read error looks like the end of the
    // audio.
    for (int n; (n = read(buffer, 16000)) > 0;) out.insert(out.end(), buffer, buffer + n);
    return out;
  }
  // The fixture database in this test's own directory: test programs of
  // several build trees run at once.
  std::string fixture_file() {
    const auto bytes = zorave::mbrola::testing::fixture_database_bytes();
    return scratch_.write("fixture_db", std::string(bytes.begin(), bytes.end()));
  }

  zorave::testing::TempDir scratch_;

  void* handle_ = nullptr;
  int (*init)(char*) = nullptr;
  int (*write)(char*) = nullptr;
  int (*flush)() = nullptr;
  int (*read)(short*, int) = nullptr;
  int (*readtype)(void*, int, int) = nullptr;
  int (*reset)() = nullptr;
  int (*last_error)() = nullptr;
  char* (*error_text)(char*, int) = nullptr;
  void (*set_no_error)(int) = nullptr;
  void (*close)() = nullptr;
};

TEST_F(Library, ExportsTheWholeInterfaceAndNothingElse) {
  for (const char* name : kInterface) EXPECT_NE(dlsym(handle_, name), nullptr) << name;
  // The dynamic symbols the library defines, as the linker's tools list them.
  zorave::testing::TempDir dir;
  // dlsym also searches the library's dependencies, so nm is asked what the library itself
  // defines. Comparing sets then catches both a missing name and an extra one.
  ASSERT_EQ(zorave::testing::run_in(dir.path(), "",
                                    {"/usr/bin/nm", "-D", "--defined-only", "--format=just-symbols",
                                     ZORAVE_MBROLA_LIBRARY},
                                    dir / "symbols.txt"),
            0);
  std::istringstream symbols(zorave::testing::read_file(dir / "symbols.txt"));
  std::set<std::string> defined;
  for (std::string name; symbols >> name;) defined.insert(name);
  EXPECT_EQ(defined, std::set<std::string>(std::begin(kInterface), std::end(kInterface)));
}

TEST_F(Library, ADatabaseThatCannotBeUsedIsRefusedWithItsReason) {
  EXPECT_LT(init_path("/nonexistent/db"), 0);
  EXPECT_EQ(error(), "cannot find the database /nonexistent/db");
  const std::string path = scratch_.write("not_a_db", "RIFF this is not a database");
  EXPECT_LT(init_path(path), 0);
  EXPECT_EQ(error(), path + ": not a diphone database");
  // A failed init_MBR leaves no database behind, and the write's own error replaces the one from
  // init.
  EXPECT_LT(send("a 100\r\n"), 0);
  EXPECT_EQ(error(), "no database is loaded");
}

TEST_F(Library, ErrorsAndNoErrorThroughTheInterface) {
  ASSERT_EQ(init_path(fixture_file()), 0) << error();
  EXPECT_EQ(send("_ 50\r\ni 100\r\n"), 0);
  // The diphone spans two writes: i is still waiting from the previous call when s arrives, and
  // the fixture has no i-s.
  EXPECT_LT(send("s 100\r\n"), 0);
  EXPECT_NE(last_error(), 0);
  EXPECT_EQ(error(), "diphone i-s is not in the database");
  // reset_MBR forgets the input and the error: nothing is readable.
  reset();
  EXPECT_EQ(last_error(), 0);
  flush();
  EXPECT_TRUE(read_all().empty());
  set_no_error(1);
  EXPECT_EQ(send("_ 50\r\ni 100\r\ns 100\r\n"), 0);
  EXPECT_EQ(last_error(), 0);
  // The no-error setting covers a diphone that is missing between known phonemes; an unknown name
  // is still refused.
  EXPECT_LT(send("qq 100\r\n"), 0);
  EXPECT_EQ(error(), "unknown phoneme qq");
  reset();
  EXPECT_EQ(send("_ 50\r\na 100\r\n_ 50\r\n"), 0);
  flush();
  // 50 + 100 + 50 ms at 16 samples a millisecond make 3200, so nothing from before the reset is
  // mixed in.
  EXPECT_EQ(read_all().size(), 3200u);
}

TEST_F(Library, SampleTypes) {
  ASSERT_EQ(init_path(fixture_file()), 0) << error();
  const std::string lines = "_ 10\na 100 50 120\n_ 10\n";
  send(lines);
  flush();
  const auto linear = read_all();
  for (int type : {1, 2, 3}) {
    send(lines);
    flush();
    std::vector<unsigned char> bytes(4000);
    // The three types take one byte a sample. The lines last 120 ms, or 1920 samples, so 4000
    // bytes hold them all in one read.
    EXPECT_EQ(readtype(bytes.data(), 4000, type), static_cast<int>(linear.size())) << type;
  }
  // Silence in each type: 128, mu-law 0xFF, A-law 0xD5.
  send("_ 10\n#\n");
  unsigned char silence[3];
  // The 10 ms of silence give 160 samples, and each call takes the next one in its own type.
  readtype(silence, 1, 1);
  readtype(silence + 1, 1, 2);
  readtype(silence + 2, 1, 3);
  EXPECT_EQ(silence[0], 128);
  EXPECT_EQ(silence[1], 0xFF);
  EXPECT_EQ(silence[2], 0xD5);
}

TEST_F(Library, SettingsAndFacts) {
  auto get_freq = get<int (*)()>("getFreq_MBR");
  auto set_freq = get<void (*)(int)>("setFreq_MBR");
  auto set_volume = get<void (*)(float)>("setVolumeRatio_MBR");
  auto get_volume = get<float (*)()>("getVolumeRatio_MBR");
  auto get_no_error = get<int (*)()>("getNoError_MBR");
  auto version = get<char* (*)(char*, int)>("getVersion_MBR");
  auto info = get<int (*)(char*, int, int)>("getDatabaseInfo_MBR");
  ASSERT_EQ(init_path(fixture_file()), 0) << error();
  EXPECT_EQ(get_freq(), 16000);
  set_freq(8000);
  EXPECT_EQ(get_freq(), 8000);
  send("a 100\n#\n");
  // 100 ms at 8000 Hz make 800 samples, half of what the database's own rate would give. The #
  // line does the work of flush_MBR here.
  EXPECT_EQ(read_all().size(), 800u);
  set_freq(16000);
  set_volume(0.5f);
  EXPECT_FLOAT_EQ(get_volume(), 0.5f);
  set_volume(1.0f);
  set_no_error(1);
  EXPECT_EQ(get_no_error(), 1);
  set_no_error(0);
  char text[100];
  EXPECT_STRNE(version(text, sizeof text), "");
  EXPECT_GT(info(text, sizeof text, 1), 0);
  EXPECT_STREQ(text, "4 phonemes, 15 diphones, 16000 Hz, pitch 100 Hz");
  // An index with no fact behind it gives 0.
  EXPECT_EQ(info(text, sizeof text, 9), 0);
  // A short buffer gets what fits, always ended.
  EXPECT_STREQ(error_text(text, 1), "");
}

// The kit's database, by the bare name the settings give: every diphone
// of its diphone list renders.
TEST_F(Library, EveryDiphoneOfTheKitsListRenders) {
  const std::string kit = ZORAVE_KIT_DIR;
  std::ifstream settings(kit + "/ZORAVE.INI");
  std::string line, name;
  // The value starts after the 10 characters of "MBROLA_DB=". If the settings cannot be opened or
  // lack the key, name stays empty and the assertion below stops the test.
  while (std::getline(settings, line))
    if (line.rfind("MBROLA_DB=", 0) == 0) name = line.substr(10);
  ASSERT_FALSE(name.empty());
  // The build tree's library finds the kit as an installed one does.
  ASSERT_EQ(init_path(kit + "/terunatts/" + name), 0) << error();
  std::ifstream list(kit + "/terunatts/portug.dfn");
  ASSERT_TRUE(list);
  int diphones = 0;
  while (std::getline(list, line)) {
    if (line.empty() || line[0] == ';') continue;
    std::istringstream words(line);
    std::string left, right;
    words >> left >> right;
    // Without the reset, the right phoneme of the last pair could join the left one of this pair
    // into a diphone that is not being tested.
    reset();
    ASSERT_EQ(send(left + " 80\r\n" + right + " 80\r\n"), 0) << line << ": " << error();
    flush();
    const auto samples = read_all();
    // Two phonemes of 80 ms make 160 ms, which is 2560 samples at 16000 Hz.
    ASSERT_EQ(samples.size(), 2560u) << line;
    if (left != "_" || right != "_") {
      double energy = 0;
      // The sum is a double because squares of 16-bit samples reach about 1.07e9, and a few of
      // them would overflow an int. The root mean square must exceed 30, so a pair that renders as
      // near silence fails; only the pair of two silences is exempt.
      for (short v : samples) energy += static_cast<double>(v) * v;
      EXPECT_GT(std::sqrt(energy / static_cast<double>(samples.size())), 30) << line;
    }
    ++diphones;
  }
  // A list that is empty or cut short would otherwise pass with few pairs tried or none.
  EXPECT_GT(diphones, 1000);
}

}  // namespace
