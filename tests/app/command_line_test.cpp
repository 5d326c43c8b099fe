// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace zorave::app {
namespace {

using Drivers = std::map<std::string, std::string, std::less<>>;

// Checks the command-line parser with tables of word lists: each row is parsed into a fresh
// CommandLine, and then the driver map, the error text or the help and version flags are compared.
// No row depends on an earlier one, so rows can be added or moved freely. Because the error texts
// are compared in full, they also fix which rule speaks first when a row breaks several.
TEST(CommandLine, DriversAreChosenPerServiceAndByTheShorthands) {
  struct Case {
    std::vector<std::string> words;
    Drivers drivers;
  };
  // An option for one service beats a shorthand: "--headless --audio=none" keeps the virtual
  // window but takes audio none. With both shorthands the window stays virtual. A service nobody
  // chose has no entry, so "--terminal" gives a map without "audio".
  const Case cases[] = {
      {{}, {}},
      {{"--headless"}, {{"window", "virtual"}, {"audio", "virtual"}}},
      {{"--terminal"}, {{"window", "terminal"}}},
      {{"--headless", "--terminal"}, {{"window", "virtual"}, {"audio", "virtual"}}},
      {{"--headless", "--audio=none"}, {{"window", "virtual"}, {"audio", "none"}}},
      {{"--window=sdl", "--audio=none"}, {{"window", "sdl"}, {"audio", "none"}}},
      {{"--terminal", "--window=sdl"}, {{"window", "sdl"}}},
      {{"--audio=sdl", "lista.txt"}, {{"audio", "sdl"}}},
      {{"--window=none"}, {{"window", "none"}}},
  };
  for (const Case& c : cases) {
    CommandLine line;
    std::string error;
    ASSERT_TRUE(parse_command_line(c.words, line, error)) << error;
    EXPECT_EQ(line.drivers, c.drivers) << testing::PrintToString(c.words);
  }
}

TEST(CommandLine, BadDriversAndCombinationsAreRefused) {
  struct Case {
    std::vector<std::string> words;
    std::string error;
  };
  const Case cases[] = {
      {{"--audio=alsa"}, "unknown driver --audio=alsa (sdl, virtual, none)"},
      {{"--braille=usb"}, "unknown driver --braille=usb (brlapi, virtual, none)"},
      {{"--window="}, "unknown driver --window= (sdl, terminal, virtual, none)"},
      {{"--speech=x"}, "unknown option: --speech=x"},
      {{"-x"}, "unknown option: -x"},
      {{"--keys"}, "--keys needs a file name"},
      {{"--headless", "--sound-log"}, "--sound-log needs a file name"},
      {{"--window=none", "--keys", "k.txt"},
       "--keys, --screen-out and --audio-out work only with --headless"},
      {{"--window=none", "--audio=virtual"}, "--audio=virtual works only with --window=virtual"},
      {{"--keys", "k.txt"}, "--keys, --screen-out and --audio-out work only with --headless"},
      {{"--window=virtual", "--audio=none", "--audio-out", "a.wav"},
       "--audio-out works only with --audio=virtual"},
      {{"--audio=virtual", "--screen-out", "s.txt"},
       "--keys and --screen-out work only with --window=virtual"},
      {{"--audio=virtual"}, "--audio=virtual works only with --window=virtual"},
      {{"--headless", "--audio=sdl"}, "--window=virtual takes --audio=virtual or --audio=none"},
  };
  for (const Case& c : cases) {
    CommandLine line;
    std::string error;
    EXPECT_FALSE(parse_command_line(c.words, line, error)) << testing::PrintToString(c.words);
    EXPECT_EQ(error, c.error);
  }
}

// A program's own defaults fill in only what neither a driver option nor a
// shorthand chose, and are checked like a choice of the command line.
TEST(CommandLine, TheProgramsDefaultsComeLast) {
  struct Case {
    std::vector<std::string> words;
    Drivers drivers;
  };
  // With this default, "--audio=none" still gets window none, while "--headless" and "--terminal"
  // keep the window they chose themselves.
  const Drivers defaults = {{"window", "none"}};
  const Case cases[] = {
      {{}, {{"window", "none"}}},
      {{"--headless"}, {{"window", "virtual"}, {"audio", "virtual"}}},
      {{"--terminal"}, {{"window", "terminal"}}},
      {{"--window=sdl"}, {{"window", "sdl"}}},
      {{"--audio=none"}, {{"window", "none"}, {"audio", "none"}}},
  };
  for (const Case& c : cases) {
    CommandLine line;
    std::string error;
    ASSERT_TRUE(parse_command_line(c.words, line, error, defaults)) << error;
    EXPECT_EQ(line.drivers, c.drivers) << testing::PrintToString(c.words);
  }
  CommandLine line;
  std::string error;
  // The window comes from the defaults here and is none, which is not the virtual window that
  // virtual audio needs.
  EXPECT_FALSE(parse_command_line({"--audio=virtual"}, line, error, defaults));
}

TEST(CommandLine, HelpWinsAndTwoDashesEndTheOptions) {
  // Help is looked for before the options are judged, so neither the unknown "--frob" nor a
  // "--keys" still waiting for its file name gets in its way.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"--help"}, {"-h"}, {"--frob", "-h"}, {"--keys", "--help"}}) {
    CommandLine line;
    std::string error;
    EXPECT_TRUE(parse_command_line(words, line, error)) << testing::PrintToString(words);
    EXPECT_TRUE(line.help);
  }
  CommandLine line;
  std::string error;
  ASSERT_TRUE(parse_command_line({"a", "--", "-5", "--help", "--headless"}, line, error)) << error;
  EXPECT_FALSE(line.help);
  // The two dashes themselves are dropped; "-5" after them is a plain argument instead of an
  // unknown option, and "a" from before them keeps its place.
  EXPECT_EQ(line.arguments, (std::vector<std::string>{"a", "-5", "--help", "--headless"}));
  EXPECT_TRUE(line.drivers.empty());
}

// --version is looked at before the other options, after --help, and not
// after "--".
TEST(CommandLine, VersionComesAfterHelpAndBeforeTheOptions) {
  struct Case {
    std::vector<std::string> words;
    bool help;
    bool version;
  };
  const Case cases[] = {{{"--version"}, false, true},
                        {{"--frob", "--version"}, false, true},
                        {{"--version", "-h"}, true, false},
                        {{"--", "--version"}, false, false}};
  for (const Case& c : cases) {
    CommandLine line;
    std::string error;
    EXPECT_TRUE(parse_command_line(c.words, line, error)) << testing::PrintToString(c.words);
    EXPECT_EQ(line.help, c.help) << testing::PrintToString(c.words);
    EXPECT_EQ(line.version, c.version) << testing::PrintToString(c.words);
    // The separate question must agree with the parser in every row, so it too has to answer no
    // when "-h" is present or when "--version" stands after the two dashes.
    EXPECT_EQ(asks_for_version(c.words), c.version) << testing::PrintToString(c.words);
  }
}

}  // namespace
}  // namespace zorave::app
