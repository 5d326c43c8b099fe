#include <gtest/gtest.h>

#include <filesystem>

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

TEST(PosixLibraries, TheInstallationComesBeforeTheSystemSearch) {
  testing::TempDir dir;
  // The installation holds a library of the name of a system library.
  PosixLibraries libraries(library_directory_with(dir, "libm.so.6"));
  auto ours = libraries.load("libm.so.6");
  ASSERT_NE(ours, nullptr);
  EXPECT_NE(ours->symbol("fixture_add"), nullptr);
  EXPECT_EQ(ours->symbol("cos"), nullptr);
  // What the installation lacks comes from the system's search order.
  auto system = libraries.load("libz.so.1");
  if (system == nullptr) system = libraries.load("libc.so.6");
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(libraries.load("libzorave-nowhere.so"), nullptr);
  EXPECT_EQ(libraries.load(""), nullptr);
  EXPECT_EQ(PosixLibraries("").load("libfixture.so"), nullptr);
}

TEST(VirtualLibraries, AnswersFromItsTableAndRecordsLoadsAndUnloads) {
  static int marker = 0;
  VirtualLibraries libraries;
  libraries.add("libmbrola.so", {{"init_MBR", &marker}});
  EXPECT_EQ(libraries.load("libother.so"), nullptr);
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
