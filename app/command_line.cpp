#include "app/command_line.h"

namespace zorave::app {

bool parse_command_line(const std::vector<std::string>& words, CommandLine& line,
                        std::string& error) {
  for (size_t k = 0; k < words.size(); ++k) {
    const std::string& word = words[k];
    const auto value = [&](std::string& into) {
      if (k + 1 >= words.size()) {
        error = word + " needs a file name";
        return false;
      }
      into = words[++k];
      return true;
    };
    if (word == "--headless") {
      line.headless = true;
    } else if (word == "--keys") {
      if (!value(line.keys_file)) return false;
    } else if (word == "--screen-out") {
      if (!value(line.screen_out)) return false;
    } else if (word == "--audio-out") {
      if (!value(line.audio_out)) return false;
    } else if (word == "--sound-log") {
      if (!value(line.sound_log)) return false;
    } else if (word == "--terminal") {
      line.terminal = true;
    } else if (word.size() > 1 && word[0] == '-' && word != "-") {
      error = "unknown option " + word;
      return false;
    } else {
      line.arguments.push_back(word);
    }
  }
  if (!line.headless &&
      (!line.keys_file.empty() || !line.screen_out.empty() || !line.audio_out.empty())) {
    error = "--keys, --screen-out and --audio-out work only with --headless";
    return false;
  }
  return true;
}

}  // namespace zorave::app
