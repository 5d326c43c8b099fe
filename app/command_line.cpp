// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <algorithm>
#include <optional>

#include "app/drivers/services.h"

namespace zorave::app {
namespace {

// Turns the program's words into a CommandLine in steps whose order matters. parse_command_line
// looks for help and version first and skips the rest when either is asked for. Its loop then
// takes the words one by one, apply_shorthands fills in the services still without a driver, and
// check_combination runs last, because it must judge the drivers as finally chosen, not as typed.
// The names of services and drivers come from choosable_services().
std::optional<ChoosableService> choosable(std::string_view service) {
  for (const ChoosableService& entry : choosable_services()) {
    if (entry.name == service) return entry;
  }
  return std::nullopt;
}

// "--SERVICE=DRIVER" for a service of the table; false with a message when
// the word names one but not one of its drivers. `taken` tells whether the
// word was such an option at all.
bool take_driver(const std::string& word, CommandLine& line, bool& taken, std::string& error) {
  taken = false;
  const size_t equals = word.find('=');
  if (word.rfind("--", 0) != 0 || equals == std::string::npos) return true;
  // The word starts with "--", so '=' is at index 2 or later and equals - 2 cannot wrap. In
  // "--audio=sdl" equals is 7, and the five characters from index 2 give "audio".
  const std::optional<ChoosableService> entry =
      choosable(std::string_view(word).substr(2, equals - 2));
  // Not an error here: a word such as "--keys=a" goes back with `taken` false, and the caller's
  // loop reports it as an unknown option.
  if (!entry) return true;
  taken = true;
  const std::string driver = word.substr(equals + 1);
  const auto named = [&](const DriverInfo& info) { return info.name == driver; };
  if (std::none_of(entry->drivers.begin(), entry->drivers.end(), named)) {
    error = "unknown driver " + word.substr(0, equals + 1) + driver + " (";
    for (size_t k = 0; k < entry->drivers.size(); ++k) {
      error += (k == 0 ? "" : ", ") + std::string(entry->drivers[k].name);
    }
    error += ")";
    return false;
  }
  // Assignment lets the last of several options for one service win.
  line.drivers[std::string(entry->name)] = driver;
  return true;
}

// The shorthands fill in what the named drivers left open, the program's
// defaults what is open still.
void apply_shorthands(bool headless, bool terminal, const DriverChoice& defaults,
                      CommandLine& line) {
  // try_emplace leaves an existing entry alone, so "--headless --audio=none" keeps "none" and adds
  // only the virtual window. As headless goes before terminal, both together give the virtual
  // window.
  if (headless) {
    line.drivers.try_emplace("window", "virtual");
    line.drivers.try_emplace("audio", "virtual");
  }
  if (terminal) line.drivers.try_emplace("window", "terminal");
  for (const auto& [service, driver] : defaults) line.drivers.try_emplace(service, driver);
}

bool check_combination(const CommandLine& line, std::string& error) {
  const bool virtual_window = line.driver("window") == "virtual";
  const bool virtual_audio = line.driver("audio") == "virtual";
  // Tested before the narrower cases, so that with neither device virtual the message names the
  // one option that brings both.
  if (!virtual_window && !virtual_audio &&
      (!line.keys_file.empty() || !line.screen_out.empty() || !line.audio_out.empty())) {
    error = "--keys, --screen-out and --audio-out work only with --headless";
    return false;
  }
  if (!virtual_window && (!line.keys_file.empty() || !line.screen_out.empty())) {
    error = "--keys and --screen-out work only with --window=virtual";
    return false;
  }
  if (!virtual_audio && !line.audio_out.empty()) {
    error = "--audio-out works only with --audio=virtual";
    return false;
  }
  // The virtual devices run in virtual time, the others in real time.
  std::string disagreement = time_disagreement(line.driver("window"), line.driver("audio"));
  if (disagreement.empty()) return true;
  error = std::move(disagreement);
  return false;
}

}  // namespace

bool asks_for_help(const std::vector<std::string>& words) {
  for (const std::string& word : words) {
    if (word == "--") return false;
    if (word == "--help" || word == "-h") return true;
  }
  return false;
}

bool asks_for_version(const std::vector<std::string>& words) {
  if (asks_for_help(words)) return false;
  for (const std::string& word : words) {
    if (word == "--") return false;
    if (word == "--version") return true;
  }
  return false;
}

std::string CommandLine::driver(std::string_view service) const {
  // The map's std::less<> lets a string_view be looked up without building a std::string.
  const auto found = drivers.find(service);
  return found == drivers.end() ? "" : found->second;
}

bool parse_command_line(const std::vector<std::string>& words, CommandLine& line,
                        std::string& error, const DriverChoice& defaults) {
  if (asks_for_help(words)) {
    line.help = true;
    return true;
  }
  if (asks_for_version(words)) {
    line.version = true;
    return true;
  }
  bool headless = false;
  bool terminal = false;
  bool options_ended = false;
  for (size_t k = 0; k < words.size(); ++k) {
    const std::string& word = words[k];
    if (options_ended) {
      line.arguments.push_back(word);
      continue;
    }
    // Takes the next word as the option's value, whatever it looks like, and moves k past it so
    // the loop does not read it again.
    const auto value = [&](std::string& into) {
      if (k + 1 >= words.size()) {
        error = word + " needs a file name";
        return false;
      }
      into = words[++k];
      return true;
    };
    bool driver_option = false;
    // False means a bad driver name, with the message already stored; a word that is no driver
    // option returns true and falls through to the tests below.
    if (!take_driver(word, line, driver_option, error)) return false;
    if (driver_option) continue;
    if (word == "--") {
      options_ended = true;
    } else if (word == "--headless") {
      headless = true;
    } else if (word == "--keys") {
      if (!value(line.keys_file)) return false;
    } else if (word == "--screen-out") {
      if (!value(line.screen_out)) return false;
    } else if (word == "--audio-out") {
      if (!value(line.audio_out)) return false;
    } else if (word == "--sound-log") {
      if (!value(line.sound_log)) return false;
    } else if (word == "--terminal") {
      // A lone "-" and an empty word are not options and end up among the arguments.
      terminal = true;
    } else if (word.size() > 1 && word[0] == '-' && word != "-") {
      error = "unknown option: " + word;
      return false;
    } else {
      line.arguments.push_back(word);
    }
  }
  apply_shorthands(headless, terminal, defaults, line);
  return check_combination(line, error);
}

}  // namespace zorave::app
