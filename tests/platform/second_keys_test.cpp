// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/second_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/posix/private_profile.h"
#include "tests/support/temp_dir.h"

namespace zorave::platform {
namespace {

// Checks the parsing of key combinations from text and the mapping from a second combination to
// the original it stands for. SecondKeys starts with built-in combinations, SecondKeys::read
// adjusts them from the settings, and original_of does the lookup, handing back unchanged what it
// does not map.
uint16_t f(int n) {
  return key::function_key(n);
}

TEST(KeyCombination, ModifiersAndAFunctionKey) {
  struct Case {
    std::string text;
    std::optional<KeyCombination> combination;
  };
  // Blanks around "+" and letter case do not matter, and modifiers may be absent. The number runs
  // from 1 to 12 without a leading zero, so F0, F09 and F13 give no combination.
  const std::vector<Case> cases = {
      {"Shift+Alt+F9", KeyCombination{f(9), kShift | kAlt}},
      {"alt + shift + f12", KeyCombination{f(12), kShift | kAlt}},
      {"Ctrl+Shift+F1", KeyCombination{f(1), kCtrl | kShift}},
      {"F5", KeyCombination{f(5), 0}},
      {"Shift+F13", std::nullopt},
      {"Shift+F0", std::nullopt},
      {"Shift+F09", std::nullopt},
      {"Shift+A", std::nullopt},
      {"Super+F9", std::nullopt},
      {"Shift+", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_key_combination(c.text), c.combination) << c.text;
}

TEST(SecondKeys, SettingsNameTheCombinations) {
  const KeyCombination review{f(9), kCtrl | kAlt};
  const KeyCombination next_braille{f(11), kCtrl | kAlt};
  const KeyCombination braille_off{f(12), kCtrl | kAlt};
  const KeyCombination shift_alt_f9{f(9), kShift | kAlt};
  const KeyCombination shift_alt_f11{f(11), kShift | kAlt};
  const KeyCombination shift_alt_f12{f(12), kShift | kAlt};
  const KeyCombination ctrl_shift_f8{f(8), kCtrl | kShift};

  const SecondKeys defaults;
  EXPECT_EQ(defaults.original_of(shift_alt_f9), review);
  EXPECT_EQ(defaults.original_of(shift_alt_f11), next_braille);
  EXPECT_EQ(defaults.original_of(shift_alt_f12), braille_off);
  // An original combination maps to itself, so it keeps working beside its second one.
  EXPECT_EQ(defaults.original_of(review), review);
  EXPECT_EQ(defaults.original_of(ctrl_shift_f8), ctrl_shift_f8);

  // Another combination, none, and one that names nothing (the default).
  const testing::TempDir dir;
  // The three settings take three paths: Ctrl+Shift+F8 replaces the default, the empty value
  // leaves the action without a second combination, and Hyper is no known modifier, so
  // Shift+Alt+F12 stays.
  dir.write("CONFIG.INI",
            "[TECLADO]\nREVISAOTELA=Ctrl+Shift+F8\nMODOBRAILLE=\nDESLIGABRAILLE=Hyper+F12\n");
  PrivateProfile profile(dir.path());
  const SecondKeys keys = SecondKeys::read(profile, "CONFIG.INI");
  EXPECT_EQ(keys.original_of(ctrl_shift_f8), review);
  // A replaced default is no longer mapped and comes back as itself.
  EXPECT_EQ(keys.original_of(shift_alt_f9), shift_alt_f9);
  EXPECT_EQ(keys.original_of(shift_alt_f11), shift_alt_f11);
  EXPECT_EQ(keys.original_of(shift_alt_f12), braille_off);

  // Without the section, the defaults.
  dir.write("CONFIG.INI", "[VIDEO]\nFONTE=x\n");
  EXPECT_EQ(SecondKeys::read(profile, "CONFIG.INI").original_of(shift_alt_f9), review);
}

}  // namespace
}  // namespace zorave::platform
