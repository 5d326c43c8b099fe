// SPDX-License-Identifier: GPL-3.0-or-later
// Our own settings-file reader (the one of the platforms without profile
// functions) against the system's: the same tricky files through both, so
// our reader keeps to the real one, and the few places where they part are
// written down here.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/encoding.h"
#include "platform/posix/private_profile.h"
#include "platform/win32/win32_profile.h"
#include "tests/support/temp_dir.h"

namespace zorave::platform {
namespace {

using namespace std::string_literals;

const std::string kMissing = "<missing>";

struct Case {
  const char* what;
  std::string content;  // Windows-1252
  std::string section;
  std::string key;
};

const std::string kLong(300, 'v');

const Case kCases[] = {
    {"plain", "[A]\nk=v\n", "A", "k"},
    {"blanks around names and value", "  [ A ]\t\n \t k \t=  v w \t\n", "A", "k"},
    {"blanks inside the section asked for with blanks", "[My Section]\nk=v\n", "My Section", "k"},
    {"blanks inside a key", "[A]\nmy key=v\n", "A", "MY KEY"},
    {"blanks around the section asked for", "[ Spaced ]\nk=v\n", " Spaced ", "k"},
    {"blanks around the key asked for", "[A]\n k =v\n", "A", " k "},
    {"tab around the section asked for", "[Spaced]\nk=v\n", "\tSpaced", "k"},
    {"two blanks inside the section asked for", "[A B]\nk=v\n", "A  B", "k"},
    {"double quotes", "[A]\nk=\" v \"\n", "A", "k"},
    {"single quotes", "[A]\nk = 'v' \n", "A", "k"},
    {"doubled quotes", "[A]\nk=\"\"v\"\"\n", "A", "k"},
    {"inner quotes", "[A]\nk=\"a\"b\"\n", "A", "k"},
    {"mismatched quotes", "[A]\nk=\"v'\n", "A", "k"},
    {"lone quote", "[A]\nk=\"\n", "A", "k"},
    {"quotes not around the whole value", "[A]\nk=\"a\" b\n", "A", "k"},
    {"empty value", "[A]\nk=\n", "A", "k"},
    {"empty quoted value", "[A]\nk= \"\" \n", "A", "k"},
    {"equals sign in value", "[A]\nk=a=b\n", "A", "k"},
    {"semicolon inside value", "[A]\nk=a;b\n", "A", "k"},
    {"section case", "[zorave]\nk=v\n", "ZORAVE", "k"},
    {"key case", "[A]\nPgmZorave=v\n", "A", "pgmzorave"},
    {"times and division signs", "[A]\n\xD7=v\n", "A", "\xF7"},
    {"Windows-1252 value", "[A]\nk=a\xE7\xE3o \x80 \x93x\x94\n", "A", "k"},
    {"first duplicate key", "[A]\nk=1\nK=2\n", "A", "k"},
    {"comment lines", "[A]\n;k=1\n  ; k=2\nk=3\n", "A", "k"},
    {"commented section header", "[B]\n;[A]\nk=1\n", "A", "k"},
    {"CR LF lines", "[A]\r\nk=v\r\nj=w\r\n", "A", "j"},
    {"lone CR at the end", "[A]\r\nk=v\r", "A", "k"},
    {"no final line end", "[A]\nk=v", "A", "k"},
    {"key without equals asked for", "[A]\nk\n", "A", "k"},
    {"key before any section", "k=top\n[A]\nj=1\n", "A", "k"},
    {"text after closing bracket", "[A] ; note\nk=v\n", "A", "k"},
    {"key of another section", "[A]\nk=1\n[B]\nj=2\n", "A", "j"},
    {"second section", "[A]\nk=1\n[B]\nk=2\n", "B", "k"},
    {"repeated section, first key", "[A]\nk=1\n[B]\n[A]\nk=2\nj=3\n", "A", "k"},
    {"repeated section, later key", "[A]\nk=1\n[B]\n[A]\nj=3\n", "A", "j"},
    {"missing section", "[A]\nk=v\n", "C", "k"},
    {"empty file", "", "A", "k"},
    {"long value", "[A]\nk=" + kLong + "\n", "A", "k"},
    {"long quoted value", "[A]\nk=\"" + kLong + "\"\n", "A", "k"},
    {"value of 254 characters", "[A]\nk=" + kLong.substr(0, 254) + "\n", "A", "k"},
    {"value of 255 characters", "[A]\nk=" + kLong.substr(0, 255) + "\n", "A", "k"},
    {"NUL ends a value", "[A]\nk=ab\0cd\n"s, "A", "k"},
};

// Where the two readers part. Each is kept as it is: our reader's choice is
// the one its own tests and the settings files written for it rely on.
struct Parting {
  Case file;
  std::string ours;
  std::string system;
};

const Parting kPartings[] = {
    // The system's reader of this platform folds the case of ASCII letters
    // only; ours folds accented letters too, as the desktop's own reader
    // compares names.
    {{"accented section case", "[A\xC7\xC3O]\nk=v\n", "a\xE7\xE3o", "k"}, "v", kMissing},
    {{"accented key case", "[A]\n\x8A\x8C\x8E\x9F\xC0\xDE=v\n", "A", "\x9A\x9C\x9E\xFF\xE0\xFE"},
     "v",
     kMissing},
    // A line beginning with ";" is a key to the system, a comment to us.
    {{"comment as the only key", "[A]\n;k=1\n", "A", ";k"}, kMissing, "1"},
    // A line without "=" is a key without a value to the system, which reads
    // as missing and hides a later line of the same key; we skip the line.
    {{"line without equals", "[A]\nk\nk v\nk=v\n", "A", "k"}, "v", kMissing},
    // Keys before the first section line are the system's section "".
    {{"key before any section, empty section asked for", "k=top\n[A]\n", "", "k"}, kMissing, "top"},
    // "[A" without its "]" opens no section for the system.
    {{"section without closing bracket", "[ A \nk=v\n", "A", "k"}, "v", kMissing},
    // The system reads a key of no name; we never match one.
    {{"empty key name", "[A]\n=v\n", "A", ""}, kMissing, "v"},
};

// The file both readers get: the text in Windows-1252, or the same text in
// UTF-8 after a byte order mark.
enum class Encoding { kWindows1252, kUtf8WithMark };

class ProfileReaders : public ::testing::Test {
 protected:
  struct Values {
    std::string ours;
    std::string system;
  };
  Values read(const Case& c, Encoding encoding) {
    const std::string bytes = encoding == Encoding::kWindows1252
                                  ? c.content
                                  : std::string(kUtf8ByteOrderMark) + cp1252_to_utf8(c.content);
    const std::string path = scratch_.write("CASE.INI", bytes);
    return {PrivateProfile(scratch_.path()).get_string(c.section, c.key, kMissing, path),
            Win32Profile(scratch_.path()).get_string(c.section, c.key, kMissing, path)};
  }

  testing::TempDir scratch_;
};

TEST_F(ProfileReaders, OurReaderReadsWhatTheSystemReads) {
  for (const Case& c : kCases) {
    for (const Encoding encoding : {Encoding::kWindows1252, Encoding::kUtf8WithMark}) {
      const Values values = read(c, encoding);
      EXPECT_EQ(values.ours, values.system)
          << c.what << (encoding == Encoding::kUtf8WithMark ? " (UTF-8)" : "");
    }
  }
}

TEST_F(ProfileReaders, WherePartingTheyPartAsWrittenDown) {
  for (const Parting& p : kPartings) {
    for (const Encoding encoding : {Encoding::kWindows1252, Encoding::kUtf8WithMark}) {
      const Values values = read(p.file, encoding);
      const char* how = encoding == Encoding::kUtf8WithMark ? " (UTF-8)" : "";
      EXPECT_EQ(values.ours, p.ours) << p.file.what << how;
      EXPECT_EQ(values.system, p.system) << p.file.what << how;
    }
  }
}

TEST_F(ProfileReaders, BareNamesAreLookedForInTheSystemDirectory) {
  scratch_.write("FAMILIA.INI", "[ZORAVE]\nk=system\n");
  Win32Profile profile(scratch_.path());
  EXPECT_EQ(profile.system_directory(), scratch_.path());
  EXPECT_EQ(profile.get_string("ZORAVE", "k", kMissing, "FAMILIA.INI"), "system");
  EXPECT_EQ(Win32Profile(scratch_.path() + "\\").get_string("ZORAVE", "k", kMissing, "FAMILIA.INI"),
            "system");
  EXPECT_EQ(profile.get_string("ZORAVE", "k", kMissing, "OUTRO.INI"), kMissing);
  // A change is seen by the next lookup.
  scratch_.write("FAMILIA.INI", "[ZORAVE]\nk=new\n");
  EXPECT_EQ(profile.get_string("ZORAVE", "k", kMissing, "FAMILIA.INI"), "new");
  // The fallback comes back unchanged, however long.
  const std::string long_fallback(300, 'f');
  EXPECT_EQ(profile.get_string("ZORAVE", "none", long_fallback, "FAMILIA.INI"), long_fallback);
  EXPECT_EQ(profile.get_string("ZORAVE", "k", kMissing, std::string("FAMILIA.INI\0x", 13)),
            kMissing);
}

}  // namespace
}  // namespace zorave::platform
