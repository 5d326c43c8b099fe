// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of the family's programs.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zorave::app {

// A driver for each of some services, by service name.
using DriverChoice = std::map<std::string, std::string, std::less<>>;

struct CommandLine {
  // The driver chosen for each service that was named (--headless stands
  // for the virtual window and audio, --terminal for the terminal window),
  // or the program's default for it; a service left out of both gets the
  // builder's default.
  DriverChoice drivers;
  bool help = false;                   // --help or -h: the usage is asked for
  bool version = false;                // --version: the version is asked for
  std::string keys_file;               // key script for the virtual window
  std::string screen_out;              // where the virtual screen is written at the end
  std::string audio_out;               // WAV of everything heard (virtual audio)
  std::string sound_log;               // the sound log of the run
  std::vector<std::string> arguments;  // what is left, in order

  // The driver of `service`, or "" when none was chosen.
  std::string driver(std::string_view service) const;
};

// True when a word before "--" is --help or -h.
bool asks_for_help(const std::vector<std::string>& words);

// True when a word before "--" is --version (and none asks for help, which
// comes first).
bool asks_for_version(const std::vector<std::string>& words);

// Parses the options shared by the programs; on a bad option returns false
// and stores a one-line message that names it. Every word after "--" is an
// argument. `defaults` gives the drivers of the services that neither an
// option nor a shorthand chose. When help is asked for, nothing else is
// looked at: `help` is set and the answer is true; the same for the
// version and `version`.
bool parse_command_line(const std::vector<std::string>& words, CommandLine& line,
                        std::string& error, const DriverChoice& defaults = {});

}  // namespace zorave::app
