// SPDX-License-Identifier: GPL-3.0-or-later
#include "sender/letter_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace zorave::sender {
namespace {

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Hands out the lines of the letter one by one, without their line ends
// (CR LF, or LF alone).
class Lines {
 public:
  explicit Lines(std::string_view bytes) : rest_(bytes) {}

  bool next(std::string_view& line) {
    if (rest_.empty()) return false;
    const size_t end = rest_.find('\n');
    line = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number_;
    return true;
  }
  int number() const { return number_; }
  bool at_end() const { return rest_.empty(); }

 private:
  std::string_view rest_;
  int number_ = 0;
};

bool has_control_character(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

// The address of an envelope line "COMMAND<address>"; false when the line
// is not that command or the address is not in one pair of brackets.
bool envelope_address(std::string_view line, std::string_view command, std::string& address) {
  if (line.size() < command.size() || !equal_ignoring_case(line.substr(0, command.size()), command))
    return false;
  std::string_view rest = line.substr(command.size());
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  if (rest.size() < 2 || rest.front() != '<' || rest.back() != '>') return false;
  rest = rest.substr(1, rest.size() - 2);
  if (rest.find_first_of("<>") != std::string_view::npos || has_control_character(rest) ||
      rest.find(' ') != std::string_view::npos)
    return false;
  address = std::string(rest);
  return true;
}

std::string line_fault(int number, const std::string& what) {
  return "line " + std::to_string(number) + " " + what;
}

std::string read_envelope(Lines& lines, Letter& letter) {
  std::string_view line;
  if (!lines.next(line) || !envelope_address(line, "MAIL FROM:", letter.sender)) {
    return "it does not begin with the envelope line MAIL FROM:<address>";
  }
  if (!lines.next(line) || !envelope_address(line, "RCPT TO:", letter.recipient)) {
    return "its second line is not the envelope line RCPT TO:<address>";
  }
  if (letter.recipient.empty()) return "its envelope names no recipient (RCPT TO:<>)";
  if (!lines.next(line) || !equal_ignoring_case(line, "DATA")) {
    return "its third line is not DATA";
  }
  return {};
}

std::string read_headers(Lines& lines, Letter& letter) {
  std::string_view line;
  while (lines.next(line)) {
    if (line.empty()) return {};
    if (line.front() == ' ' || line.front() == '\t') {
      if (letter.headers.empty()) return line_fault(lines.number(), "continues no header");
      letter.headers.back().value.append("\r\n").append(line);
      continue;
    }
    const size_t colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos ||
        line.substr(0, colon).find_first_of(" \t") != std::string_view::npos) {
      return line_fault(lines.number(), "is not a header line (NAME: value)");
    }
    std::string_view value = line.substr(colon + 1);
    if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    letter.headers.push_back({std::string(line.substr(0, colon)), std::string(value)});
  }
  return "it ends in its headers, without the final line \".\"";
}

std::string read_body(Lines& lines, Letter& letter) {
  std::string_view line;
  while (lines.next(line)) {
    if (line == ".") {
      if (!lines.at_end()) return line_fault(lines.number(), "ends the message, but more follows");
      return {};
    }
    if (!line.empty() && line.front() == '.') line.remove_prefix(1);
    letter.body.append(line).append("\r\n");
  }
  return "it does not end with a line holding a single \".\"";
}

}  // namespace

const std::string* Letter::header(std::string_view name) const {
  for (const HeaderLine& line : headers) {
    if (equal_ignoring_case(line.name, name)) return &line.value;
  }
  return nullptr;
}

LetterReading read_letter(std::string_view bytes) {
  LetterReading reading;
  Lines lines(bytes);
  if (bytes.empty()) {
    reading.fault = "it is empty";
    return reading;
  }
  reading.fault = read_envelope(lines, reading.letter);
  if (reading.fault.empty()) reading.fault = read_headers(lines, reading.letter);
  if (reading.fault.empty()) reading.fault = read_body(lines, reading.letter);
  return reading;
}

bool letter_file_name(std::string_view name, unsigned long long& number) {
  constexpr std::string_view kExtension = ".CPR";
  if (name.size() <= kExtension.size() ||
      !equal_ignoring_case(name.substr(name.size() - kExtension.size()), kExtension))
    return false;
  const std::string_view digits = name.substr(0, name.size() - kExtension.size());
  if (digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  return error == std::errc() && end == digits.data() + digits.size();
}

}  // namespace zorave::sender
