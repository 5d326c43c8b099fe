// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/usage.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace zorave::app {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

TEST(Usage, ItemsAreWrappedWholeAtEightyColumns) {
  struct Case {
    std::vector<std::string> items;
    std::string text;
  };
  const std::string long_item(90, 'x');
  const Case cases[] = {
      {{"[-a]", "[-b]"}, "usage: p [-a] [-b]\n"},
      // 9 + 70 = 79 columns; the next item goes on a line of its own.
      {{std::string(70, 'a'), "[-b]"}, "usage: p " + std::string(70, 'a') + "\n         [-b]\n"},
      {{std::string(66, 'a'), "[-b]"}, "usage: p " + std::string(66, 'a') + " [-b]\n"},
      // An item wider than a line is kept whole.
      {{"[-a]", long_item, "[-b]"}, "usage: p [-a]\n         " + long_item + "\n         [-b]\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(wrapped_lines("usage: p ", c.items), c.text);
}

// The synopsis and the option lines name every driver of the tables, with
// what each is, within 80 columns.
TEST(Usage, TheDriverTablesGiveTheSynopsisAndTheOptionLines) {
  EXPECT_EQ(driver_synopsis(), (std::vector<std::string>{"[--window=sdl|terminal|virtual|none]",
                                                         "[--audio=sdl|virtual|none]",
                                                         "[--braille=brlapi|virtual|none]"}));
  std::string words;
  for (const std::string& line : lines_of(driver_help())) {
    EXPECT_LE(line.size(), 80u) << line;
    std::istringstream stream(line);
    for (std::string word; stream >> word;) words += (words.empty() ? "" : " ") + word;
  }
  EXPECT_EQ(words,
            "--window=DRIVER sdl: a window; terminal: the text terminal; virtual: virtual time, a "
            "scripted keyboard and a recorded screen; none: no window and no keys (default: sdl "
            "with a display, else terminal) --audio=DRIVER sdl: the sound device; virtual: "
            "recorded in virtual time (with --window=virtual); none: no sound --braille=DRIVER brlapi: "
            "the display of BRLTTY, through BrlAPI; virtual: a recorded display of 40 cells; none: "
            "no braille display (default: brlapi when a BRLTTY server answers, else none)");
}

}  // namespace
}  // namespace zorave::app
