// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/encoding.h"

#include <gtest/gtest.h>

namespace zorave::platform {
namespace {

TEST(Encoding, EveryByteGoesToUtf8AndBack) {
  std::string all;
  // The counter is an int because a one-byte counter could never reach 256. NUL is among the
  // bytes, so the text has to travel as a std::string that knows its length.
  for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
  EXPECT_EQ(utf8_to_cp1252(cp1252_to_utf8(all)), all);
  // Byte E3 is U+00E3, 80 is the euro sign U+20AC and 9F is U+0178, so they take two, three and
  // two bytes of UTF-8.
  EXPECT_EQ(cp1252_to_utf8("a\xE3\x80\x9F"), "a\xC3\xA3\xE2\x82\xAC\xC5\xB8");
}

TEST(Encoding, BadUtf8IsKeptAndForeignCharactersBecomeQuestionMarks) {
  struct Case {
    const char* utf8;
    const char* cp1252;
  };
  const Case cases[] = {
      {"\xC3\xA7\xC3\xA3o", "\xE7\xE3o"},
      {"\xE2\x80\x9C"
       "x"
       "\xE2\x80\x9D",
       "\x93x\x94"},
      {"\xE4\xB8\xAD", "?"},             // a character Windows-1252 lacks
      {"\xC3", "\xC3"},                  // cut short
      {"\xC0\xAF", "\xC0\xAF"},          // overlong
      {"\xED\xA0\x80", "\xED\xA0\x80"},  // a surrogate
      {"\xF0\x9F\x98\x80!", "?!"},
  };
  for (const Case& c : cases) EXPECT_EQ(utf8_to_cp1252(c.utf8), c.cp1252) << c.utf8;
}

}  // namespace
}  // namespace zorave::platform
