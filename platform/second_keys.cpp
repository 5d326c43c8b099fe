// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/second_keys.h"

#include <array>
#include <string>

#include "platform/events.h"

namespace zorave::platform {
namespace {

// Turns the settings' text into pairs of key combinations and translates a pressed combination
// through them. SecondKeys::read fetches the value of each setting, parse_key_combination splits
// it at the plus signs, and default_second fills in for a value the parser rejects. original_of
// then searches the finished pairs in the order of kSettings.
constexpr uint8_t kCtrlAlt = kCtrl | kAlt;

struct Setting {
  const char* key;
  int function_key;
};

// The keys of the settings and the function keys they give Ctrl+Alt to.
constexpr std::array<Setting, 3> kSettings = {{
    {"REVISAOTELA", 9},
    {"MODOBRAILLE", 11},
    {"DESLIGABRAILLE", 12},
}};

// Only `a` is folded to capitals, so `b` must already be in capitals: "ctrl" matches "CTRL", but
// not the other way round.
bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    const char x = a[k] >= 'a' && a[k] <= 'z' ? static_cast<char>(a[k] - 32) : a[k];
    if (x != b[k]) return false;
  }
  return true;
}

std::optional<uint8_t> modifier_named(std::string_view name) {
  if (same_letters(name, "CTRL")) return kCtrl;
  if (same_letters(name, "SHIFT")) return kShift;
  if (same_letters(name, "ALT")) return kAlt;
  return std::nullopt;
}

std::optional<uint16_t> function_key_named(std::string_view name) {
  if (name.size() < 2 || name.size() > 3 || (name[0] != 'F' && name[0] != 'f')) {
    return std::nullopt;
  }
  int number = 0;
  for (char c : name.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  // At most two digits get here, so the number cannot overflow. The test of name[1] refuses "F01",
  // which would otherwise count as 1.
  if (number < 1 || number > 12 || name[1] == '0') return std::nullopt;
  return key::function_key(number);
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

KeyCombination default_second(int function_key) {
  return {key::function_key(function_key), static_cast<uint8_t>(kShift | kAlt)};
}

}  // namespace

std::optional<KeyCombination> parse_key_combination(std::string_view text) {
  KeyCombination combination;
  for (;;) {
    const size_t plus = text.find('+');
    const std::string_view part = trimmed(text.substr(0, plus));
    // The part after the last plus must be the function key. "Shift+Alt+F9" takes Shift, then Alt,
    // then ends here with F9; "F9+Ctrl" fails because F9 is no modifier.
    if (plus == std::string_view::npos) {
      const std::optional<uint16_t> code = function_key_named(part);
      if (!code) return std::nullopt;
      combination.code = *code;
      return combination;
    }
    const std::optional<uint8_t> modifier = modifier_named(part);
    if (!modifier) return std::nullopt;
    combination.modifiers |= *modifier;
    text.remove_prefix(plus + 1);
  }
}

SecondKeys::SecondKeys() {
  for (const Setting& setting : kSettings) {
    pairs_.push_back({default_second(setting.function_key),
                      {key::function_key(setting.function_key), kCtrlAlt}});
  }
}

SecondKeys SecondKeys::read(Profile& profile, const std::string& settings_file) {
  SecondKeys keys;
  // The constructor has put in the defaults; left there, they would still match for a setting that
  // is empty or names another combination.
  keys.pairs_.clear();
  for (const Setting& setting : kSettings) {
    const KeyCombination original{key::function_key(setting.function_key), kCtrlAlt};
    // A missing key reads as "-", which names no combination.
    const std::string value = profile.get_string("TECLADO", setting.key, "-", settings_file);
    if (trimmed(value).empty()) continue;
    const std::optional<KeyCombination> second = parse_key_combination(value);
    keys.pairs_.push_back({second.value_or(default_second(setting.function_key)), original});
  }
  return keys;
}

KeyCombination SecondKeys::original_of(KeyCombination pressed) const {
  // Modifiers must match exactly, and when two settings name the same combination the earlier one
  // wins.
  for (const Pair& pair : pairs_) {
    if (pair.second == pressed) return pair.original;
  }
  return pressed;
}

}  // namespace zorave::platform
