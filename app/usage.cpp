// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/usage.h"

#include <algorithm>
#include <sstream>

#include "app/drivers/services.h"

namespace zorave::app {
namespace {

// Builds usage text from the table of choosable services, and the version strings. The synopsis
// and the help walk the same table, so both follow a change in it. The synopsis comes back as
// unwrapped items in the form the wrapping function takes, while the help is split into words and
// wrapped here.
constexpr size_t kWidth = 80;
constexpr size_t kHelpIndent = 20;

std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream stream(text);
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

}  // namespace

std::string wrapped_lines(std::string_view start, const std::vector<std::string>& items) {
  const std::string indent(start.size(), ' ');
  std::string text;
  std::string line(start);
  // True while the line holds only its start or indent. The next item then goes on without a width
  // check, so an overlong one gets a line to itself.
  bool line_empty = true;
  for (const std::string& item : items) {
    // The 1 is the blank: a line of 70 still takes an item of 9, but not one of 10.
    if (!line_empty && line.size() + 1 + item.size() > kWidth) {
      text += line + "\n";
      line = indent;
      line_empty = true;
    }
    line += (line_empty ? "" : " ") + item;
    line_empty = false;
  }
  return text + line + "\n";
}

std::vector<std::string> driver_synopsis() {
  std::vector<std::string> items;
  for (const ChoosableService& service : choosable_services()) {
    std::string item = "[--" + std::string(service.name) + "=";
    for (size_t k = 0; k < service.drivers.size(); ++k) {
      if (k > 0) item += '|';
      item += service.drivers[k].name;
    }
    items.push_back(item + "]");
  }
  return items;
}

std::string driver_help() {
  std::string help;
  for (const ChoosableService& service : choosable_services()) {
    std::string option = "  --" + std::string(service.name) + "=DRIVER";
    // At least one blank follows the option: "  --window=DRIVER" has 17 characters and is padded
    // to 20, while one of 20 grows to 21.
    option.resize(std::max(kHelpIndent, option.size() + 1), ' ');
    std::string text;
    for (const DriverInfo& driver : service.drivers) {
      if (!text.empty()) text += "; ";
      text.append(driver.name).append(": ").append(driver.description);
    }
    if (!service.default_note.empty())
      text += " (default: " + std::string(service.default_note) + ")";
    help += wrapped_lines(option, words_of(text));
  }
  return help;
}

std::string version_line(std::string_view program) {
  return std::string(program) + " " + ZORAVE_VERSION + "\n";
}

std::string version_help(std::string_view program) {
  return "the version of the program (" + std::string(program) + " " + ZORAVE_VERSION + ")";
}

}  // namespace zorave::app
