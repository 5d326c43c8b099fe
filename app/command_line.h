// The command line of the family's programs.
#pragma once

#include <string>
#include <vector>

namespace zorave::app {

struct CommandLine {
  bool headless = false;
  std::string keys_file;               // key script for the virtual platform
  bool terminal = false;               // the terminal even when a display is there
  std::string screen_out;              // where the virtual screen is written at the end
  std::string audio_out;               // WAV of everything heard (virtual platform)
  std::string sound_log;               // the sound log of the run
  std::vector<std::string> arguments;  // what is left, in order
};

// Parses the options shared by the programs; on a bad option returns false
// and stores a one-line message.
bool parse_command_line(const std::vector<std::string>& words, CommandLine& line,
                        std::string& error);

}  // namespace zorave::app
