// SPDX-License-Identifier: GPL-3.0-or-later
// A letter of the outbox as the letter preparer writes it: the envelope
// lines "MAIL FROM:<...>" and "RCPT TO:<...>", "DATA", the header lines, an
// empty line, the body with a "." doubled at the start of a line, and a
// line holding a single ".".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorave::sender {

struct HeaderLine {
  std::string name;   // as written, such as "Subject"
  std::string value;  // after ": " (or ":"), as written
};

struct Letter {
  std::string sender;     // the envelope sender without its brackets ("" for "<>")
  std::string recipient;  // the envelope recipient without its brackets
  std::vector<HeaderLine> headers;
  // The body lines with the doubled "." undone, each followed by CR LF.
  std::string body;
  // The value of the first header named `name` (without regard to case),
  // or nullptr.
  const std::string* header(std::string_view name) const;
};

// The letter in `bytes`, or why they are not a letter (`fault` is set and
// the letter left as far as it was read).
struct LetterReading {
  Letter letter;
  std::string fault;
  bool ok() const { return fault.empty(); }
};

LetterReading read_letter(std::string_view bytes);

// True when the name is a letter of the outbox: decimal digits and ".CPR"
// (without regard to case), such as "17.CPR"; `number` is its number.
bool letter_file_name(std::string_view name, unsigned long long& number);

}  // namespace zorave::sender
