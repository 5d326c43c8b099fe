// The command line of the family's programs.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zorave::app {

// The platform services whose driver the command line chooses, as
// --SERVICE=DRIVER, with their drivers. A new service is one more line
// here and its drivers in the platform builder.
struct ServiceDrivers {
  std::string_view service;
  std::vector<std::string_view> drivers;
};
inline const std::vector<ServiceDrivers> kChoosableServices = {
    {"window", {"sdl", "terminal", "virtual"}},
    {"audio", {"sdl", "virtual", "none"}},
};

struct CommandLine {
  // The driver chosen for each service that was named (--headless stands
  // for the virtual window and audio, --terminal for the terminal window);
  // a service left out gets the builder's default.
  std::map<std::string, std::string, std::less<>> drivers;
  std::string keys_file;               // key script for the virtual window
  std::string screen_out;              // where the virtual screen is written at the end
  std::string audio_out;               // WAV of everything heard (virtual audio)
  std::string sound_log;               // the sound log of the run
  std::vector<std::string> arguments;  // what is left, in order

  // The driver of `service`, or "" when none was chosen.
  std::string driver(std::string_view service) const;
};

// Parses the options shared by the programs; on a bad option returns false
// and stores a one-line message.
bool parse_command_line(const std::vector<std::string>& words, CommandLine& line,
                        std::string& error);

}  // namespace zorave::app
