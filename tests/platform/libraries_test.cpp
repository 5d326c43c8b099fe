// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "platform/posix/elf_check.h"
#include "platform/posix/posix_libraries.h"
#include "platform/virtual/virtual_libraries.h"
#include "tests/support/temp_dir.h"

namespace zorave::platform {
namespace {

using AddFunction = int (*)(int, int);

// An installation's library directory holding the test library under `name`.
std::string library_directory_with(const testing::TempDir& dir, const std::string& name) {
  const std::string lib = dir.make_directory("lib");
  std::filesystem::copy_file(ZORAVE_TEST_LIBRARY, lib + "/" + name);
  return lib;
}

TEST(PosixLibraries, LoadsFromTheInstallationAndFindsItsOwnSymbols) {
  testing::TempDir dir;
  PosixLibraries libraries(library_directory_with(dir, "libfixture.so"));
  auto library = libraries.load("libfixture.so");
  ASSERT_NE(library, nullptr);
  auto add = reinterpret_cast<AddFunction>(library->symbol("fixture_add"));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(2, 3), 5);
  EXPECT_NE(library->symbol("fixture_absolute"), nullptr);
  EXPECT_EQ(library->symbol("fixture_missing"), nullptr);
  // Found through the library, but exported by the C library it uses.
  EXPECT_EQ(library->symbol("abs"), nullptr);
}

// A library is the installation's own or none: a name is never handed to
// the system's search, which would find a system library of that name.
TEST(PosixLibraries, OnlyTheInstallationsLibraryDirectoryIsLookedIn) {
  testing::TempDir dir;
  // The installation holds a library of the name of a system library.
  const std::string lib = library_directory_with(dir, "libm.so.6");
  PosixLibraries libraries(lib);
  auto ours = libraries.load("libm.so.6");
  ASSERT_NE(ours, nullptr);
  EXPECT_NE(ours->symbol("fixture_add"), nullptr);
  EXPECT_EQ(ours->symbol("cos"), nullptr);
  // What the installation lacks is missing, even when the system has it.
  EXPECT_EQ(libraries.load("libc.so.6"), nullptr);
  EXPECT_EQ(libraries.refusal(),
            lib + "/libc.so.6: cannot open shared object file: No such file or directory");
  EXPECT_EQ(libraries.load(""), nullptr);
  EXPECT_EQ(libraries.refusal(), "no library is named");
  // An absolute path is opened as it is.
  EXPECT_NE(libraries.load(lib + "/libm.so.6"), nullptr);
  // Without an absolute library directory nothing is looked for: a relative
  // one would be the working directory's.
  for (const std::string& directory : {std::string(), std::string("lib")}) {
    PosixLibraries nowhere(directory);
    EXPECT_EQ(nowhere.load("libm.so.6"), nullptr) << directory;
    EXPECT_EQ(nowhere.refusal(), "libm.so.6: the installation's library directory is not known");
  }
}

// The build's own synthesizer library cut short, as a broken copy or a full
// disk leaves it: the system loader would map pages past the end of the
// file and the program would fault on touching them, so it is refused with
// its reason, and the whole library still loads.
TEST(PosixLibraries, ALibraryCutShortIsRefusedWithItsReason) {
  const std::string built =
      std::string(ZORAVE_BIN_DIR) + "/" ZORAVE_LIBRARY_FROM_PROGRAMS "/libmbrola.so";
  ASSERT_TRUE(std::filesystem::exists(built)) << built << " is built with the mbrola target";
  const std::string whole = testing::read_file(built);
  testing::TempDir dir;
  const std::string lib = dir.make_directory("lib");
  PosixLibraries libraries(lib);
  for (const size_t size : {4000, 50000, 90000}) {
    ASSERT_LT(size, whole.size());
    dir.write("lib/libmbrola.so", whole.substr(0, size));
    EXPECT_EQ(libraries.load("libmbrola.so"), nullptr) << size;
    const std::string reason = libraries.refusal();
    EXPECT_EQ(reason.rfind(lib + "/libmbrola.so: ", 0), 0u) << reason;
    EXPECT_NE(reason.find(" past the end of the file (" + std::to_string(size) + " bytes)"),
              std::string::npos)
        << reason;
    // Nothing else is tried.
    EXPECT_EQ(reason.find("; "), std::string::npos) << reason;
  }
  dir.write("lib/libmbrola.so", whole);
  auto library = libraries.load("libmbrola.so");
  ASSERT_NE(library, nullptr) << libraries.refusal();
  EXPECT_NE(library->symbol("init_MBR"), nullptr);
  EXPECT_EQ(libraries.refusal(), "");
  // A file that is not ELF at all is left to the system loader to refuse.
  dir.write("lib/libtexto.so", "not a library, only text");
  EXPECT_EQ(libraries.load("libtexto.so"), nullptr);
  EXPECT_EQ(libraries.refusal().rfind(lib + "/libtexto.so: ", 0), 0u) << libraries.refusal();
}

// An ELF file of `elf_class` (1: 32-bit, 2: 64-bit) and byte order (1:
// little, 2: big endian) with one program header, for `segment_size` bytes
// of the file from `segment_offset`, padded with zeros to `file_size`.
std::string elf_file(int elf_class, int order, uint64_t segment_offset, uint64_t segment_size,
                     size_t file_size) {
  const bool wide = elf_class == 2;
  const size_t header = wide ? 64 : 52;
  std::string bytes(std::max<size_t>(file_size, header + (wide ? 56 : 32)), '\0');
  const auto put = [&](size_t at, uint64_t value, size_t width) {
    for (size_t k = 0; k < width; ++k) {
      bytes[order == 2 ? at + width - 1 - k : at + k] = static_cast<char>(value >> (8 * k));
    }
  };
  bytes.replace(0, 4,
                "\x7F"
                "ELF");
  bytes[4] = static_cast<char>(elf_class);
  bytes[5] = static_cast<char>(order);
  const size_t address = wide ? 8 : 4;
  put(wide ? 32 : 28, header, address);  // the program headers follow the header
  put(wide ? 54 : 42, wide ? 56 : 32, 2);
  put(wide ? 56 : 44, 1, 2);
  put(header + (wide ? 8 : 4), segment_offset, address);
  put(header + (wide ? 32 : 16), segment_size, address);
  bytes.resize(file_size);
  return bytes;
}

TEST(ElfFileProblem, HeadersAndSegmentsOfBothClassesAndByteOrders) {
  const std::string past = " past the end of the file (200 bytes)";
  struct Case {
    std::string bytes;
    std::string problem;
  } cases[] = {
      {elf_file(1, 1, 0, 200, 200), ""},
      {elf_file(1, 2, 100, 100, 200), ""},
      {elf_file(1, 2, 100, 101, 200), "segment 0 (101 bytes from byte 100) reaches" + past},
      {elf_file(1, 1, 201, 0, 200), "segment 0 (0 bytes from byte 201) reaches" + past},
      {elf_file(2, 1, 120, 80, 200), ""},
      {elf_file(2, 1, 121, 80, 200), "segment 0 (80 bytes from byte 121) reaches" + past},
      {elf_file(2, 2, 8, UINT64_MAX, 200),
       "segment 0 (18446744073709551615 bytes from byte 8) reaches" + past},
      {elf_file(2, 2, 0, 0, 100),
       "the program headers (56 bytes from byte 64) reach past the end of the file (100 bytes)"},
      {elf_file(2, 1, 0, 0, 40), "the file ends inside its ELF header (40 bytes)"},
      {elf_file(1, 2, 0, 0, 10), "the file ends inside its ELF header (10 bytes)"},
      // Not ELF, or of a class or byte order no system loader takes.
      {"MZ" + std::string(300, '\0'), ""},
      {elf_file(3, 1, 500, 500, 200), ""},
      {elf_file(2, 0, 500, 500, 200), ""},
  };
  testing::TempDir dir;
  PosixFileSystem files;
  for (const Case& c : cases) {
    const auto file = files.open_random_access(dir.write("lib.so", c.bytes));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(elf_file_problem(*file), c.problem) << c.problem;
  }
}

TEST(VirtualLibraries, AnswersFromItsTableAndRecordsLoadsAndUnloads) {
  static int marker = 0;
  VirtualLibraries libraries;
  libraries.add("libmbrola.so", {{"init_MBR", &marker}});
  EXPECT_EQ(libraries.load("libother.so"), nullptr);
  EXPECT_EQ(libraries.refusal(),
            "libother.so: cannot open shared object file: No such file or directory");
  {
    auto library = libraries.load("libmbrola.so");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->symbol("init_MBR"), &marker);
    EXPECT_EQ(library->symbol("close_MBR"), nullptr);
    EXPECT_EQ(libraries.open_count(), 1u);
  }
  EXPECT_EQ(libraries.loaded(), std::vector<std::string>{"libmbrola.so"});
  EXPECT_EQ(libraries.unloaded(), std::vector<std::string>{"libmbrola.so"});
  EXPECT_EQ(libraries.open_count(), 0u);
}

}  // namespace
}  // namespace zorave::platform
