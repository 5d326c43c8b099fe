// SPDX-License-Identifier: GPL-3.0-or-later
#include "voicekit/units/source_check.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <string_view>

#include "text/characters.h"

namespace zorave::voicekit {
namespace {

// Checks source files line by line and stops at the first problem, returning it as text; an empty
// string means no problem throughout. Both public functions hand their line check to check_lines,
// which opens the file, counts lines and turns away carriage returns and non-ASCII bytes before
// the check runs. The line checks first find the separators, then test the pieces between them for
// length and permitted characters. Nothing is kept between calls.
constexpr size_t kContextCapacity = 5;
constexpr size_t kOutputCapacity = 11;
// An exceptions line and the "|=|" the loader appends fit in 255 bytes.
constexpr size_t kExceptionLineLimit = 252;

using text::is_accent_mark;
using text::is_lower_ascii;

bool is_phoneme_output_letter(char c) {
  return is_lower_ascii(c) || std::string_view("AEIOU^~ /").find(c) != std::string_view::npos;
}

// Empty when every character of an output is a phoneme letter, a modifier,
// a blank, a "/" or "_" with the character it names.
std::string check_output(std::string_view output) {
  for (size_t k = 0; k < output.size(); ++k) {
    // The character after "_" is skipped without a test, so "_!" passes while "!" alone does not.
    if (output[k] == '_') {
      if (k + 1 == output.size()) return "\"_\" ends the output without naming a character";
      ++k;
    } else if (!is_phoneme_output_letter(output[k])) {
      return std::string("the output holds \"") + output[k] + "\", which is no phoneme letter";
    }
  }
  return "";
}

std::string check_rule_line(std::string_view line) {
  // A line starting with "|" is passed over only if it has no "("; otherwise it is checked as a
  // rule, and the bar counts towards the left context.
  if (line.empty() || (line[0] == '|' && line.find('(') == std::string_view::npos)) return "";
  const size_t open = line.find('(');
  if (open == std::string_view::npos) return "a rule needs its letters in parentheses";
  const size_t close = line.find(')', open + 1);
  if (close == std::string_view::npos) return "the parentheses are not closed";
  // The search starts after the closing parenthesis, so an "=" in the left context or among the
  // letters is not taken for the separator.
  const size_t equals = line.find('=', close + 1);
  if (equals == std::string_view::npos) return "the rule has no \"=\" before its output";
  const std::string_view match = line.substr(open + 1, close - open - 1);
  // The output ends at the next "|". Without one, find returns npos, the length stays huge and
  // substr stops at the end of the line.
  const std::string_view output = line.substr(equals + 1, line.find('|', equals + 1) - equals - 1);
  if (match.empty()) return "the letters in parentheses are empty";
  // A rule goes to the list of its first character (codes 32 to 95); an
  // accent mark may follow a letter, a lower-case letter never matches.
  if (match[0] < 32 || match[0] > 95 || std::any_of(match.begin(), match.end(), is_lower_ascii)) {
    return "the letters in parentheses must be upper case";
  }
  // `open` is also the number of characters before the parenthesis, hence the length of the left
  // context.
  if (open > kContextCapacity) return "the left context holds more than 5 characters";
  if (match.size() > kContextCapacity) return "the letters in parentheses are more than 5";
  // In "(CH)E=x" the parenthesis closes at 3 and "=" stands at 5, so the right context has 5 - 3 -
  // 1 = 1 character.
  if (equals - close - 1 > kContextCapacity)
    return "the right context holds more than 5 characters";
  if (output.size() > kOutputCapacity) return "the output holds more than 11 characters";
  return check_output(output);
}

bool is_word_letter(char c) {
  return is_lower_ascii(c) || is_accent_mark(c);
}
// An alias may also hold capital vowels, which the word before "=" may not.
bool is_alias_letter(char c) {
  return is_word_letter(c) || std::string_view("AEIOU").find(c) != std::string_view::npos;
}

std::string check_exception_line(std::string_view line) {
  if (line.empty()) return "";
  if (line.size() > kExceptionLineLimit) return "the line is longer than 252 characters";
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) return "the entry has no \"=\" between word and alias";
  const std::string_view word = line.substr(0, equals);
  // What follows a second "|" or any first "|" after the alias is not checked.
  const std::string_view alias = line.substr(equals + 1, line.find('|', equals + 1) - equals - 1);
  if (word.empty()) return "the word before \"=\" is empty";
  if (!std::all_of(word.begin(), word.end(), is_word_letter)) {
    return "the word must be lower-case letters in the accent notation";
  }
  if (alias.empty()) return "the alias after \"=\" is empty";
  if (!std::all_of(alias.begin(), alias.end(), is_alias_letter)) {
    return "the alias must be letters in the accent notation";
  }
  return "";
}

// Runs `check` over every line; the first problem with its place.
std::string check_lines(const std::string& path,
                        const std::function<std::string(std::string_view)>& check) {
  // Binary mode keeps carriage returns in the line on every platform, so the test below can see
  // them.
  std::ifstream in(path, std::ios::binary);
  if (!in) return path + ": cannot be read";
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    // Counted before any test, so the first line is reported as 1 and empty lines count too.
    ++number;
    std::string problem;
    if (!line.empty() && line.back() == '\r') {
      problem = "the line ends in a carriage return (write the file with LF line ends)";
    } else if (std::any_of(line.begin(), line.end(), [](char c) { return (c & 0x80) != 0; })) {
      problem = "a byte outside ASCII (write accents in the accent notation)";
    } else {
      problem = check(line);
    }
    if (!problem.empty()) return path + ":" + std::to_string(number) + ": " + problem;
  }
  return "";
}

}  // namespace

std::string check_rules_source(const std::string& path) {
  return check_lines(path, check_rule_line);
}

std::string check_exceptions_source(const std::string& path) {
  return check_lines(path, check_exception_line);
}

}  // namespace zorave::voicekit
