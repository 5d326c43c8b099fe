// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows files, process and installation services on the machine's
// own files (run under Wine by the tests).
#include "platform/win32/win32_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/win32/win32_installation.h"
#include "platform/win32/win32_process.h"
#include "tests/support/temp_dir.h"

namespace zorave::platform {
namespace {

using zorave::testing::read_file;
using zorave::testing::TempDir;

// Checks the Windows file, installation and process services, mostly by calling them and comparing
// exact strings. The file tests each work in a temporary directory of their own, whose paths pass
// through this helper so that names joined with a backslash and messages quoting them compare byte
// for byte. The installation test feeds in made-up places instead, and the process test asks about
// the running test program itself. The one state that outlives a test is the process's current
// directory, so the test that changes it must put it back.
std::string backslashed(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

TEST(Win32Files, APendingFileNeverReplacesALetterAndLeavesNothingUnpublished) {
  TempDir dir;
  const std::string outbox = backslashed(dir.path());
  dir.write("1.CPR", "old letter");
  Win32FileSystem files;
  std::string failure;
  {
    auto letter = files.create_pending(outbox, failure);
    ASSERT_NE(letter, nullptr) << failure;
    ASSERT_TRUE(letter->write("new letter"));
    // A taken name does not use the letter up: the same object is then published as 2.CPR, and its
    // failure text stays empty because a name clash is an answer, not an error.
    EXPECT_EQ(letter->publish(outbox + "\\1.CPR"), PendingFile::Result::kNameTaken);
    EXPECT_EQ(letter->publish(outbox + "\\2.CPR"), PendingFile::Result::kDone);
    EXPECT_EQ(letter->failure(), "");
  }
  {
    // Goes out of scope without a publish, so its destructor has to remove whatever create_pending
    // put in the outbox.
    auto abandoned = files.create_pending(outbox, failure);
    ASSERT_NE(abandoned, nullptr);
    abandoned->write("never named");
  }
  EXPECT_EQ(read_file(dir / "1.CPR"), "old letter");
  EXPECT_EQ(read_file(dir / "2.CPR"), "new letter");
  size_t count = 0;
  // Counts every entry whatever its name, so a leftover working file would make three. Both
  // letters must be gone by now, hence the inner scopes above.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    ++count;
  }
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(files.sync_directory(outbox), "");
  EXPECT_EQ(files.create_pending(outbox + "\\missing", failure), nullptr);
  EXPECT_NE(failure, "");
}

TEST(Win32Files, ReadsLinesAndTellsWhatCannotBeRead) {
  TempDir dir;
  // Covers both line endings, a last line without one, and a byte above 0x7F that must come back
  // unconverted.
  const std::string path = backslashed(dir.write("lista.txt", "um\r\ndois\nf\xE9"));
  Win32FileSystem files;
  auto input = files.open_read(path);
  ASSERT_NE(input, nullptr);
  std::string line;
  std::vector<std::string> lines;
  while (input->read_line(line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"um", "dois", "f\xE9"}));
  // read_line returns false at the end and on an error alike; failed() is what tells them apart.
  EXPECT_FALSE(input->failed());

  const std::string folder = backslashed(dir.make_directory("pasta"));
  EXPECT_EQ(files.open_read(folder), nullptr);
  EXPECT_EQ(files.unreadable_reason(folder), kNotRegularFile);
  EXPECT_EQ(files.unreadable_reason(path), "");
  // An empty reason does not mean that the file exists: a missing file gives one just as a
  // readable file does.
  EXPECT_EQ(files.unreadable_reason(folder + "\\nada.txt"), "");
  EXPECT_TRUE(files.file_exists(path));
  EXPECT_FALSE(files.file_exists(folder));
  EXPECT_TRUE(files.can_enter_directory(folder));
  EXPECT_NE(files.directory_failure(path), "");

  auto at = files.open_random_access(path);
  ASSERT_NE(at, nullptr);
  uint8_t bytes[4] = {};
  // Offsets count the file's raw bytes, line endings included: "um\r\n" fills 0 to 3, so "dois"
  // starts at 4.
  EXPECT_EQ(at->read_at(4, bytes, sizeof bytes), 4u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 4), "dois");
}

TEST(Win32Files, MakesEveryMissingDirectoryAndNamesTheOneThatFails) {
  TempDir dir;
  const std::string base = backslashed(dir.path());
  Win32FileSystem files;
  EXPECT_EQ(files.make_directories(base + "\\a\\b\\c"), "");
  EXPECT_TRUE(files.can_enter_directory(base + "\\a\\b\\c"));
  // Directories that already exist and a closing backslash both count as success.
  EXPECT_EQ(files.make_directories(base + "\\a\\b\\c\\"), "");
  dir.write("arquivo", "x");
  const std::string failure = files.make_directories(base + "\\arquivo\\d");
  // rfind with position 0 tests for a prefix. The path named is the directory that could not be
  // made, not the plain file standing in its way, and the system's own words after the colon are
  // left uncompared.
  EXPECT_EQ(failure.rfind("cannot make the directory " + base + "\\arquivo\\d: ", 0), 0u)
      << failure;
}

TEST(Win32Files, TheCurrentDirectoryChanges) {
  TempDir dir;
  Win32FileSystem files;
  const std::string before = files.current_directory();
  ASSERT_TRUE(files.change_directory(backslashed(dir.path())));
  // Compared as paths, not strings, because the two sides may use different separators.
  EXPECT_EQ(std::filesystem::path(files.current_directory()), std::filesystem::path(dir.path()));
  EXPECT_FALSE(files.change_directory(backslashed(dir.path()) + "\\nada"));
  // Must come before dir ends, since Windows does not remove a directory that is a process's
  // current one.
  ASSERT_TRUE(files.change_directory(before));
}

TEST(Win32Installation, PlacesComeFromTheProgramsPlaceAndTheWindowsDirectory) {
  EXPECT_EQ(windows_path_below("C:\\ZORAVE\\bin", "../share/zorave"), "C:\\ZORAVE\\share\\zorave");
  EXPECT_EQ(windows_path_below("C:\\bin", "../../x"), "C:\\x");
  EXPECT_EQ(windows_parent_directory("C:\\ZORAVE\\bin\\remalot.exe"), "C:\\ZORAVE\\bin");
  // A root keeps its backslash, because "C:" alone means the current directory of that drive. The
  // share in the next check is a root too.
  EXPECT_EQ(windows_parent_directory("C:\\remalot.exe"), "C:\\");
  EXPECT_EQ(windows_parent_directory("\\\\servidor\\zorave\\remalot.exe"),
            "\\\\servidor\\zorave\\");

  Win32InstallationSources sources;
  sources.program_path = "D:\\Programas\\ZORAVE\\bin\\remalot.exe";
  sources.windows_directory = "C:\\WINDOWS";
  Win32Installation from_windows(sources);
  EXPECT_EQ(from_windows.family_directory(), "D:\\Programas\\ZORAVE\\share\\zorave");
  EXPECT_EQ(from_windows.library_directory(), "D:\\Programas\\ZORAVE\\bin");
  // With system_directory unset the Windows directory stands in for it; further down, a value that
  // is set wins.
  EXPECT_EQ(from_windows.system_directory(), "C:\\WINDOWS");
  EXPECT_EQ(from_windows.user_settings_directory(), "");
  EXPECT_EQ(from_windows.user_data_directory(), "");

  sources.system_directory = "E:\\Configura\xE7\xE3o";
  sources.application_data = "C:\\Users\\Jos\xE9\\AppData\\Roaming";
  Win32Installation from_variable(sources);
  EXPECT_EQ(from_variable.system_directory(), "E:\\Configura\xE7\xE3o");
  EXPECT_EQ(from_variable.user_data_directory(), "C:\\Users\\Jos\xE9\\AppData\\Roaming\\zorave");
}

TEST(Win32Process, TheProgramsNameIsItsFileWithoutExe) {
  EXPECT_EQ(program_name_of("C:\\ZORAVE\\bin\\remalot.exe"), "remalot");
  EXPECT_EQ(program_name_of("C:\\ZORAVE\\ZRFALA.EXE"), "ZRFALA");
  // A drive's colon ends the directory part just as a backslash does.
  EXPECT_EQ(program_name_of("C:prog"), "prog");
  // Taking the ending off here would leave an empty name, so it stays.
  EXPECT_EQ(program_name_of(".exe"), ".exe");
  Win32Process process;
  // Depends on the test executable's file name; renaming the build target breaks this line.
  EXPECT_EQ(process.program_name(), "platform_tests");
  EXPECT_EQ(program_name_of(process.program_path()), "platform_tests");
}

}  // namespace
}  // namespace zorave::platform
