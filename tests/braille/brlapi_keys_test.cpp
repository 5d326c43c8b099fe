// SPDX-License-Identifier: GPL-3.0-or-later
// BrlAPI's key codes need the fixed-width integers first.
#include <cstdint>
// clang-format off
#include <brlapi_keycodes.h>
// clang-format on
#include <gtest/gtest.h>

#include <optional>

#include "platform/brlapi/brlapi_display.h"

namespace zorave::platform {
namespace {

using Kind = BrailleKey::Kind;

// BRLTTY's commands as BrlAPI hands them over, and the keys they are.
TEST(BrlapiKeys, CommandsBecomeTheDisplaysKeys) {
  struct Case {
    brlapi_keyCode_t code;
    std::optional<BrailleKey> key;
  };
  const brlapi_keyCode_t command = BRLAPI_KEY_TYPE_CMD;
  const Case cases[] = {
      {command | BRLAPI_KEY_CMD_FWINLT, BrailleKey{Kind::kPanLeft, 0}},
      {command | BRLAPI_KEY_CMD_FWINRT, BrailleKey{Kind::kPanRight, 0}},
      {command | BRLAPI_KEY_CMD_LNUP, BrailleKey{Kind::kLineUp, 0}},
      {command | BRLAPI_KEY_CMD_LNDN, BrailleKey{Kind::kLineDown, 0}},
      {command | BRLAPI_KEY_CMD_ROUTE | 0, BrailleKey{Kind::kRoute, 0}},
      {command | BRLAPI_KEY_CMD_ROUTE | 39, BrailleKey{Kind::kRoute, 39}},
      // Dots 1 and 2 (b); dots 1, 2, 7 (B); the space bar with dots 1, 3, 4.
      {command | BRLAPI_KEY_CMD_PASSDOTS | BRLAPI_DOT1 | BRLAPI_DOT2, BrailleKey{Kind::kDots, 3}},
      {command | BRLAPI_KEY_CMD_PASSDOTS | BRLAPI_DOT1 | BRLAPI_DOT2 | BRLAPI_DOT7,
       BrailleKey{Kind::kDots, 3 | 64}},
      {command | BRLAPI_KEY_CMD_PASSDOTS | BRLAPI_DOTC | BRLAPI_DOT1 | BRLAPI_DOT3 | BRLAPI_DOT4,
       BrailleKey{Kind::kDots, 13 | BrailleKey::kSpaceBar}},
      {command | BRLAPI_KEY_CMD_PASSDOTS, BrailleKey{Kind::kDots, 0}},
      // Keys the program leaves to BRLTTY, and keyboard symbols.
      {command | BRLAPI_KEY_CMD_HOME, std::nullopt},
      {command | BRLAPI_KEY_CMD_CHRLT, std::nullopt},
      {command | BRLAPI_KEY_CMD_CUTBEGIN | 3, std::nullopt},
      {BRLAPI_KEY_TYPE_SYM | BRLAPI_KEY_SYM_LEFT, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(BrlapiDisplay::key_of(c.code), c.key) << std::hex << c.code;
}

// Without a server there is no display, and nothing fails.
TEST(BrlapiKeys, ADisplayWithoutAServerIsNotConnectedAndShowsNothing) {
  BrlapiDisplay display("127.0.0.1:199");
  EXPECT_FALSE(display.connect());
  EXPECT_FALSE(display.connected());
  EXPECT_EQ(display.columns(), 0);
  EXPECT_FALSE(display.show("texto", 0));
  EXPECT_EQ(display.read_key(), std::nullopt);
  EXPECT_FALSE(display.wait_input(0));
}

}  // namespace
}  // namespace zorave::platform
