// SPDX-License-Identifier: GPL-3.0-or-later
#include "talk/help_opener.h"

#include "platform/paths.h"
#include "text/characters.h"

namespace zorave::talk {
namespace {

constexpr size_t kExtensionLength = 3;

bool is_web_address(std::string_view word) {
  return word.starts_with("http://") || word.starts_with("https://") || word.starts_with("www.");
}

bool has_drive_letter(std::string_view word) {
  return word.size() >= 2 && text::is_ascii_letter(word.front()) && word[1] == ':';
}

}  // namespace

std::string word_extension(std::string_view word) {
  const size_t dot = word.find('.');
  return text::upper_spoken(dot == std::string_view::npos ? word.substr(0, kExtensionLength)
                                                          : word.substr(dot + 1, kExtensionLength));
}

OpenRequest HelpOpener::request_for(std::string_view text) {
  const std::string word(text.substr(0, kLongestWord));
  if (is_web_address(word)) {
    // An address without its scheme is a file name to the desktop's
    // opener, which would look for it on disk: it gets the scheme.
    const std::string address = word.starts_with("www.") ? "http://" + word : word;
    return {configuration_.lookup("ZORAVE", "PROG.HTM"), {address}};
  }
  const std::string extension = word_extension(word);
  if (extension == "EXE" || extension == "COM") return program_word(word);
  const std::string program = configuration_.lookup("ZORAVE", "PROG." + extension);
  if (program.empty()) return {std::string(kDesktopOpener), {word}};
  return {program, {word}};
}

// A program file runs without arguments: a path from the root as it is,
// any other name from the working directory. A name that begins with a
// drive letter is taken as it is too, but explicitly in the working
// directory, so that it is never looked for among the system's commands.
OpenRequest HelpOpener::program_word(const std::string& word) {
  if (word.starts_with('/')) return {word, {}};
  if (has_drive_letter(word)) return {"./" + word, {}};
  return {platform::with_trailing_separator(files_.current_directory()) + word, {}};
}

void HelpOpener::open_link_or_help(std::string_view word) {
  const OpenRequest request = request_for(word);
  talk_.wait_while_speech_busy();
  // An empty web program (PROG.HTM not set) opens nothing; that, like a
  // program that cannot be started, is heard as the error beep.
  if (request.program.empty() || !shell_.open(request.program, request.arguments)) {
    talk_.error_beep();
  }
  talk_.wait_while_speech_busy();
}

}  // namespace zorave::talk
