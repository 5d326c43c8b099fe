// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "console/keys_command.h"
#include "tests/console/virtual_console.h"

namespace zorave::console {
namespace {

// The key-downs of `keys` together, then their key-ups in the same order.
std::string chord(const std::string& keys) {
  std::string script;
  for (char k : keys) script += std::string("{down:") + k + "}";
  for (char k : keys) script += std::string("{up:") + k + "}";
  return script;
}

std::string braille_settings(int mode) {
  return "[BRAILLE]\nMODO=" + std::to_string(mode) + "\n";
}

struct Case {
  std::string script;
  std::vector<int> bytes;
};

void expect_bytes(const std::vector<Case>& cases, int braille_mode) {
  for (const Case& c : cases) {
    VirtualConsole v(c.script, braille_settings(braille_mode));
    EXPECT_EQ(v.typed_bytes(), c.bytes) << "mode " << braille_mode << ": " << c.script;
  }
}

TEST(ConsoleKeys, KeysAndCharactersInTheQueue) {
  expect_bytes(
      {
          {"{F1}{Ctrl+F1}{Shift+F1}", {0, 59, 0, 94, 0, 59}},
          {"{Shift+Insert}{Ctrl+Insert}{Insert}", {0, 254, 0, 255, 0, 82}},
          {"{Ctrl+Enter}{Ctrl+Backspace}{Ctrl+C}{Enter}{Backspace}", {10, 127, 3, 13, 8}},
          {"{Tab}{Esc}a\xC3\xA7", {9, 27, 97, 231}},
          {"{Ctrl+Alt+x}{Ctrl+Alt+1}{Ctrl+Alt+0}", {0, 45, 0, 120, 0, 129}},
          {"{Ctrl+Alt+F1}{Ctrl+Shift+Home}", {0, 94, 0, 119}},
          // Alt alone: only Left and Right reach the keyboard.
          {"{Alt+x}{Alt+Left}{Alt+Right}{Alt+F1}{F10}", {0, 75, 0, 77}},
          // In braille mode 0 chords are plain keys.
          {chord("fd"), {102, 100}},
          {"{char:x}{char:\xC3\xA9}", {120, 233}},
      },
      0);
}

// A console whose key queue holds `queued` bytes of '1' when the script's
// keys (delivered during a pumped delay, after the window was made) arrive.
std::vector<int> queue_after(int queued, const std::string& script, int braille_mode) {
  VirtualConsole v(script, braille_settings(braille_mode));
  v.console().key_available();
  for (int k = 0; k < queued; ++k) v.console().key_queue().push('1');
  v.console().pumped_delay(2000);  // after the tones of the braille mode
  std::vector<int> bytes;
  while (!v.console().key_queue().empty()) bytes.push_back(v.console().key_queue().pop());
  return bytes;
}

TEST(ConsoleKeys, FullQueueDropsKeysThatDoNotFit) {
  // With 63 bytes queued a character still fits, F1 does not.
  std::vector<int> expected(63, '1');
  expected.push_back('y');
  EXPECT_EQ(queue_after(63, "{+1000}{F1}{+0}y{+0}z", 0), expected);
  EXPECT_EQ(queue_after(62, "{+1000}{F1}{+0}y", 0).size(), 64u);
  // The braille path drops a cell when 64 bytes are queued.
  EXPECT_EQ(queue_after(64, "{+1000}{down:f}{+0}{up:f}", 1), std::vector<int>(64, '1'));
  expected.back() = 'a';
  EXPECT_EQ(queue_after(63, "{+1000}{down:f}{+0}{up:f}", 1), expected);
}

TEST(ConsoleKeys, BrailleModeOneChords) {
  expect_bytes(
      {
          {chord("fd"), {'b'}},
          {chord("df"), {'b'}},
          {chord("f") + chord("d"), {'a', ','}},
          {"{down:f}{down:d}{up:d}{down:s}{up:s}{up:f}", {'l'}},  // f, d and s held together
          {chord("fsjkl") + chord("sjkl") + chord("fjkl"), {'y', '#', 244}},
          {chord("dl") + chord("fdsjkl"), {'?', 233}},
          {"a", {' '}},  // a letter that is no braille key types a blank on release
          {"{Space}", {' '}},
          {chord("f d"), {2}},  // dots of b with the space bar: Ctrl+B
          {"{char:q}{char:Q}{char: }{char:1}{Enter}",
           {'1', 13}},  // letters and space come as chords
          {"{Ctrl+F}{F1}{Ctrl+Alt+x}", {6, 0, 59, 0, 45}},
          {chord("f") + "{Alt+f}", {'a'}},  // Alt+F goes to the system: no cell
          // Mode 1 knows no signs.
          {chord("sjkl") + chord("f") + chord("jl") + chord("f"), {'#', 'a', '{', 'a'}},
      },
      1);
  expect_bytes({{chord("fd"), {'b'}}}, 3);  // mode 3 acts as 1
}

TEST(ConsoleKeys, BrailleModeTwoSigns) {
  const std::string number = chord("sjkl");
  const std::string capital = chord("jl");
  expect_bytes(
      {
          {number + chord("f") + chord("fd") + chord("dj") + chord("djk") + chord("s") +
               chord("k") + chord("f"),
           {'1', '2', '9', '0', '.', '~', 'a'}},
          {capital + chord("f") + chord("f"), {'A', 'a'}},
          {capital + capital + chord("f") + chord("fd") + chord(" ") + chord("f"),
           {'A', 'B', ' ', 'a'}},
          // A key-up with Ctrl or of a key that is not a letter clears the signs.
          {capital + capital + "{Tab}" + chord("f"), {9, 'a'}},
          {number + "{Ctrl+c}" + chord("f"), {3, 'a'}},
          {number + chord("f") + chord("f d") + chord("f"), {'1', 2, 'a'}},
          {capital + "a" + chord("f"), {' ', 'a'}},  // the blank clears capital-once
          {number + number + chord("f"), {'1'}},
      },
      2);
}

struct Tone {
  int period;
  uint64_t start;
  uint64_t stop;
  bool operator==(const Tone&) const = default;
};

std::vector<Tone> tones_of(VirtualConsole& v) {
  std::vector<Tone> tones;
  for (const auto& t : v.platform().tone().tones()) {
    tones.push_back({t.period(), t.start_ms, t.stop_ms.value_or(0)});
  }
  return tones;
}

TEST(ConsoleKeys, ModeChangesSoundTheirTones) {
  // Periods in samples: 800 Hz 13, 1600 Hz 6, 400 Hz 27, 100 Hz 110.
  {
    VirtualConsole v("{Ctrl+Alt+F11}{Ctrl+Alt+F11}{Ctrl+Alt+F12}{Ctrl+Alt+F12}",
                     braille_settings(2));
    v.console().key_available();
    EXPECT_EQ(tones_of(v), (std::vector<Tone>{{13, 0, 200}, {27, 200, 400}}));
    EXPECT_EQ(v.console().braille_mode(), 2);
    v.platform().tone();
    EXPECT_TRUE(v.typed_bytes().empty());
    EXPECT_EQ(tones_of(v), (std::vector<Tone>{{13, 0, 200},
                                              {27, 200, 400},
                                              {13, 400, 600},
                                              {6, 600, 800},  // 2 -> 1
                                              {13, 800, 1000},
                                              {27, 1000, 1200},      // 1 -> 2
                                              {110, 1200, 1400}}));  // off; then no tone
    EXPECT_EQ(v.console().braille_mode(), 0);
  }
  {
    VirtualConsole v("{Ctrl+Alt+F12}", braille_settings(0));
    EXPECT_TRUE(v.typed_bytes().empty());
    EXPECT_TRUE(v.platform().tone().tones().empty());
  }
}

TEST(ConsoleKeys, SetBrailleModeTakesLargeValuesAsOne) {
  VirtualConsole v;
  v.console().key_available();
  v.console().set_braille_mode(7);
  EXPECT_EQ(v.console().braille_mode(), 1);
  ASSERT_EQ(v.platform().tone().tones().size(), 2u);
  EXPECT_EQ(v.platform().tone().tones()[1].period(), 6);
}

TEST(ConsoleKeys, KeysTypedDuringTheTonesFindTheOldMode) {
  // The mode changes after its tones: a key typed while they sound is
  // still a plain key.
  VirtualConsole v("{Ctrl+Alt+F11}{+50}a" + chord("f"), braille_settings(0));
  EXPECT_EQ(v.typed_bytes(), (std::vector<int>{'a', 'a'}));
}

TEST(ConsoleKeys, KeysCommandPrintsEveryByteUntilEscape) {
  VirtualConsole v("a{F1}{Ctrl+Alt+x}{Esc}b");
  std::vector<std::string> also;
  EXPECT_EQ(v.end_code([&] {
    run_keys_command(v.console(), [&](const std::string& line) { also.push_back(line); });
  }),
            0);
  EXPECT_EQ(also, (std::vector<std::string>{"97", "0 59", "0 45", "27"}));
  EXPECT_FALSE(v.window().created());
}

TEST(ConsoleKeys, KeysCommandShowsTheLinesOnTheScreen) {
  VirtualConsole v("{Ctrl+Enter}{Esc}");
  EXPECT_EQ(v.end_code([&] { run_keys_command(v.console()); }), 0);
  EXPECT_EQ(v.window().dump_text().substr(0, 6), "10\n27\n");
}

TEST(ConsoleKeys, AltF4AndTheCloseButtonEndTheProgram) {
  for (const std::string script : {"{Alt+F4}", "{close}"}) {
    VirtualConsole v(script);
    EXPECT_EQ(v.end_code([&] { v.console().read_key(); }), 0) << script;
  }
}

}  // namespace
}  // namespace zorave::console
