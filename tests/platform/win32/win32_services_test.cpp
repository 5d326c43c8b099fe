// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows services over the real system: the registry (keys written
// with the system's own tool first), libraries, the shell's open and the
// component system.

#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win32/win32_components.h"
#include "platform/win32/win32_libraries.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/win32_shell.h"
#include "tests/support/temp_dir.h"

namespace zorave::platform {
namespace {

// A key of this test run's own under the machine hive, removed at the end.
class TestKey {
 public:
  TestKey() : path_("SOFTWARE\\ZoraveTests\\" + std::to_string(::GetCurrentProcessId())) {}
  ~TestKey() { run("reg delete \"HKLM\\" + path_ + "\" /f"); }
  TestKey(const TestKey&) = delete;
  TestKey& operator=(const TestKey&) = delete;

  const std::string& path() const { return path_; }
  // reg add with the rest of its command line.
  void add(const std::string& subkey, const std::string& rest) {
    ASSERT_EQ(run("reg add \"HKLM\\" + path_ + subkey + "\" " + rest + " /f"), 0) << rest;
  }

 private:
  static int run(const std::string& command) { return std::system((command + " >NUL").c_str()); }
  std::string path_;
};

TEST(Win32Registry, ReadsPlainStringsOfTheMachineHive) {
  TestKey key;
  key.add("\\databases\\BR4", "/ve /d \"C:\\quorel\\terunatts\\br4\"");
  key.add("\\databases\\BR4", "/v Nome /d \"voz a\xE7\xE3o\"");
  key.add("\\databases\\BR4", "/v Vazio /d \"\"");
  key.add("\\databases\\BR4", "/v Numero /t REG_DWORD /d 7");
  key.add("\\databases\\BR4", "/v Expandir /t REG_EXPAND_SZ /d \"%TEMP%\"");
  key.add("\\databases\\BR4", "/v Varios /t REG_MULTI_SZ /d \"a\\0b\"");
  key.add("\\databases\\BR4", "/v Longo /d \"" + std::string(1000, 'x') + "\"");
  Win32Registry registry;
  const std::string path = key.path() + "\\databases\\BR4";
  EXPECT_EQ(registry.read_machine_string(path, ""), "C:\\quorel\\terunatts\\br4");
  EXPECT_EQ(registry.read_machine_string(path, "NOME"), "voz a\xE7\xE3o");
  EXPECT_EQ(registry.read_machine_string(path, "Vazio"), "");
  EXPECT_EQ(registry.read_machine_string(path, "Longo"), std::string(1000, 'x'));
  // Key paths match without regard to case.
  EXPECT_EQ(registry.read_machine_string(key.path() + "\\DATABASES\\br4", ""),
            "C:\\quorel\\terunatts\\br4");
  for (const char* not_plain : {"Numero", "Expandir", "Varios", "Falta"}) {
    EXPECT_EQ(registry.read_machine_string(path, not_plain), std::nullopt) << not_plain;
  }
  // A key without a default value, a missing key, and names cut by a NUL.
  EXPECT_EQ(registry.read_machine_string(key.path() + "\\databases", ""), std::nullopt);
  EXPECT_EQ(registry.read_machine_string(key.path() + "\\nenhuma", ""), std::nullopt);
  EXPECT_EQ(registry.read_machine_string(path + std::string("\0x", 2), ""), std::nullopt);
  EXPECT_EQ(registry.read_machine_string(path, std::string("Nome\0x", 6)), std::nullopt);
}

using AddFunction = int (*)(int, int);

// The test library, copied into `dir` under `name`.
std::string copy_of_the_library(const testing::TempDir& dir, const std::string& name) {
  const std::string copy = dir.path() + "\\" + name;
  std::filesystem::copy_file(ZORAVE_TEST_LIBRARY, copy);
  return copy;
}

TEST(Win32Libraries, TheInstallationComesBeforeTheSystemSearch) {
  testing::TempDir dir;
  copy_of_the_library(dir, "fixture.dll");
  Win32Libraries libraries(dir.path());
  auto ours = libraries.load("fixture.dll");
  ASSERT_NE(ours, nullptr) << libraries.refusal();
  const auto add = reinterpret_cast<AddFunction>(ours->symbol("fixture_add"));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(2, 3), 5);
  EXPECT_EQ(ours->symbol("fixture_missing"), nullptr);
  EXPECT_EQ(ours->symbol(""), nullptr);
  // Found by the system's search; it exports none of ours.
  auto system = libraries.load("kernel32.dll");
  ASSERT_NE(system, nullptr);
  EXPECT_NE(system->symbol("GetTickCount"), nullptr);
  EXPECT_EQ(system->symbol("fixture_add"), nullptr);
  // A path is loaded as it is.
  EXPECT_NE(Win32Libraries("").load(dir.path() + "\\fixture.dll"), nullptr);
}

TEST(Win32Libraries, WhatCannotBeLoadedIsToldWithTheLoadersWords) {
  testing::TempDir dir;
  const std::string copy = copy_of_the_library(dir, "cut.dll");
  std::filesystem::resize_file(copy, 1000);
  std::ofstream(dir.path() + "\\text.dll") << "not a library";
  Win32Libraries libraries(dir.path());
  for (const char* name : {"cut.dll", "text.dll", "nowhere.dll"}) {
    EXPECT_EQ(libraries.load(name), nullptr) << name;
    const std::string refusal = libraries.refusal();
    // One reason for each place tried, each naming its file.
    EXPECT_EQ(refusal.find(dir.path() + "\\" + name + ": "), 0u) << refusal;
    EXPECT_NE(refusal.find("; " + std::string(name) + ": "), std::string::npos) << refusal;
    EXPECT_EQ(refusal.find("error "), std::string::npos) << refusal;
  }
  EXPECT_EQ(libraries.load(""), nullptr);
  EXPECT_EQ(libraries.refusal(), "no library is named");
  EXPECT_NE(libraries.load("kernel32.dll"), nullptr);
  EXPECT_EQ(libraries.refusal(), "");
}

// The command line the started program's C runtime splits into its
// arguments gives back exactly the arguments.
TEST(Win32Shell, EveryArgumentReachesTheProgramAsItIs) {
  const std::vector<std::string> arguments = {
      "plain",   "two words", "",          "tab\there",      "quote\"inside", "\"",
      "ends\\",  "a\\\\b",    "c:\\dir\\", "\\\"",           "back\\\\\"q",   "%PATH%",
      "a&b|c>d", "^x",        "x\ny",      "a\xE7\xE3o \x80"};
  const std::string line = "program.exe " + windows_command_line(arguments);
  std::wstring wide(line.size() + 1, L'\0');
  wide.resize(static_cast<size_t>(::MultiByteToWideChar(CP_ACP, 0, line.c_str(),
                                                        static_cast<int>(line.size()), wide.data(),
                                                        static_cast<int>(wide.size()))));
  int count = 0;
  LPWSTR* split = ::CommandLineToArgvW(wide.c_str(), &count);
  ASSERT_NE(split, nullptr);
  ASSERT_EQ(count, static_cast<int>(arguments.size()) + 1) << line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    char back[200] = {};
    ::WideCharToMultiByte(CP_ACP, 0, split[i + 1], -1, back, sizeof back, nullptr, nullptr);
    EXPECT_EQ(std::string(back), arguments[i]) << i;
  }
  ::LocalFree(split);
}

TEST(Win32Shell, StartsAProgramAndTellsOneThatCannotBeStarted) {
  testing::TempDir dir;
  const std::string out = dir.path() + "\\started.txt";
  Win32Shell shell;
  ASSERT_TRUE(shell.open("cmd.exe", {"/c", "echo started>" + out}));
  for (int i = 0; i < 200 && !std::filesystem::exists(out); ++i) ::Sleep(50);
  EXPECT_TRUE(std::filesystem::exists(out));
  // No dialog of the system's: the failure comes back at once.
  EXPECT_FALSE(shell.open(dir.path() + "\\nowhere.exe", {}));
  EXPECT_FALSE(shell.open("", {}));
  EXPECT_FALSE(shell.open("cmd.exe", {std::string("/c\0x", 4)}));
}

TEST(Win32Components, CreatesObjectsInTheMainThreadsApartment) {
  Win32Components components;
  ASSERT_TRUE(components.ready());
  EXPECT_EQ(::CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
  void* link = nullptr;
  ASSERT_EQ(
      components.create_instance(CLSID_ShellLink, CLSCTX_INPROC_SERVER, IID_IShellLinkA, &link),
      S_OK);
  ASSERT_NE(link, nullptr);
  static_cast<IShellLinkA*>(link)->Release();
  const CLSID unknown = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
  void* none = &link;
  EXPECT_EQ(components.create_instance(unknown, CLSCTX_INPROC_SERVER, IID_IUnknown, &none),
            REGDB_E_CLASSNOTREG);
  EXPECT_EQ(none, nullptr);
}

}  // namespace
}  // namespace zorave::platform
