// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a word of the text: a web address with the configured web
// program (an address beginning with "www." as an http:// address), a program file by running it,
// any other file with the program the settings name for its extension, or else with the desktop's
// opener.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/configuration.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "talk/speech.h"

namespace zorave::talk {

// What the shell is asked to start; an empty program starts nothing.
struct OpenRequest {
  std::string program;
  std::vector<std::string> arguments;
  bool operator==(const OpenRequest&) const = default;
};

class HelpOpener {
 public:
  static constexpr size_t kLongestWord = 255;
  // What opens a file without a program of its own on the desktop.
  static constexpr std::string_view kDesktopOpener = "xdg-open";

  HelpOpener(config::Configuration& configuration, platform::FileSystem& files,
             platform::Shell& shell, TalkingServices& talk)
      : configuration_(configuration), files_(files), shell_(shell), talk_(talk) {}

  // Hands the word (its first 255 characters) to the shell, after the
  // speech heard so far has ended. When nothing can be started (no web
  // program is set, or the program does not start) the error beep sounds;
  // the shell also reports a program that does not start on standard error.
  void open_link_or_help(std::string_view word);

  // What open_link_or_help asks the shell to start for `word`.
  OpenRequest request_for(std::string_view word);

 private:
  OpenRequest program_word(const std::string& word);

  config::Configuration& configuration_;
  platform::FileSystem& files_;
  platform::Shell& shell_;
  TalkingServices& talk_;
};

// The extension that decides how a word opens: the three characters after
// its first "." (its first three characters when it has none), upper-cased.
std::string word_extension(std::string_view word);

}  // namespace zorave::talk
