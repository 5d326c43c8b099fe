// SPDX-License-Identifier: GPL-3.0-or-later
// mbrola.dll as a program binds it on Windows: the plain names of the
// published interface, its calling convention, and a database made here.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mbrolalib/mbrola_interface.h"
#include "mbrolavoice/mbrola.h"
#include "platform/win32/win32_libraries.h"
#include "tests/mbrola/mbrola_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using zorave::mbrola::testing::kInterface;

std::string directory_of(const std::string& path) {
  return path.substr(0, path.find_last_of("\\/"));
}

TEST(MbrolaDll, ExportsTheInterfaceUnderItsPlainNames) {
  HMODULE dll = ::LoadLibraryA(ZORAVE_MBROLA_LIBRARY);
  ASSERT_NE(dll, nullptr);
  for (const char* name : kInterface) {
    EXPECT_NE(::GetProcAddress(dll, name), nullptr) << name;
  }
  EXPECT_EQ(::GetProcAddress(dll, "init_MBR@4"), nullptr);
  EXPECT_EQ(::GetProcAddress(dll, "_init_MBR@4"), nullptr);
  ::FreeLibrary(dll);
}

// The voice's binding calls through its own declarations: the stack stays
// balanced over many calls only when both sides use the same convention.
TEST(MbrolaDll, TheVoiceBindsItAndItSpeaks) {
  zorave::platform::Win32Libraries libraries(directory_of(ZORAVE_MBROLA_LIBRARY));
  zorave::mbrolavoice::MbrolaBinding binding;
  ASSERT_TRUE(binding.bind(libraries)) << libraries.refusal();
  const zorave::mbrolavoice::MbrolaFunctions& f = binding.functions();
  const zorave::testing::TempDir scratch;
  const auto bytes = zorave::mbrola::testing::fixture_database_bytes();
  std::string database = scratch.write("fixture_db", std::string(bytes.begin(), bytes.end()));
  ASSERT_EQ(f.init_MBR(database.data()), 0);
  f.setNoError_MBR(1);
  EXPECT_EQ(f.getNoError_MBR(), 1);
  EXPECT_EQ(f.getFreq_MBR(), 16000);
  std::vector<short> samples;
  for (int round = 0; round < 50; ++round) {
    f.reset_MBR();
    std::string lines = "_ 50\r\na 120 50 120\r\n_ 50\r\n";
    ASSERT_GE(f.write_MBR(lines.data()), 0);
    f.flush_MBR();
    std::vector<short> heard;
    short piece[1000];
    for (int n; (n = f.read_MBR(piece, 1000)) > 0;) heard.insert(heard.end(), piece, piece + n);
    if (round == 0) samples = heard;
    ASSERT_EQ(heard, samples) << "round " << round;
  }
  EXPECT_EQ(samples.size(), 220u * 16);
  EXPECT_NE(std::count_if(samples.begin(), samples.end(), [](short s) { return s != 0; }), 0);
  void* phone = f.init_Phone(const_cast<char*>("a"), 100.0f);
  ASSERT_NE(phone, nullptr);
  f.appendf0_Phone(phone, 50.0f, 120.0f);
  f.close_Phone(phone);
  f.close_MBR();
  binding.unbind();
}

}  // namespace
