// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/letter_writer.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/encoding.h"
#include "platform/paths.h"

namespace zorave::app {
namespace {

constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Typed and configured texts are written in the system's code page; bytes
// that came from files (person lines, the body) are written unchanged.
std::string as_written(std::string_view text) {
  return platform::cp1252_to_utf8(text);
}

std::string without_brackets(std::string_view address) {
  if (address.size() >= 2 && address.front() == '<' && address.back() == '>') {
    address = address.substr(1, address.size() - 2);
  }
  return std::string(address);
}

// Copies a text file into a letter through a buffer of fixed size: each
// line, however long, is written as it stands followed by CR LF (a CR LF
// or LF line end in the file, or its end, ends a line), with one more "."
// in front of a line that begins with a ".", so that no body line can end
// the message early or be read as a command by the mail program.
class BodyCopy {
 public:
  explicit BodyCopy(platform::PendingFile& letter) : letter_(letter) {}

  // False when the letter could not be written or the text not read.
  bool copy(platform::InputFile& text) {
    std::string piece(kBodyPieceSize, '\0');
    for (bool first = true;; first = false) {
      const size_t got = text.read(piece.data(), piece.size());
      std::string_view bytes(piece.data(), got);
      if (first && bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
      if (!put(bytes)) return false;
      if (got < piece.size()) break;
    }
    if (text.failed()) return false;
    // A CR at the very end of the file is its last line's end, as LF is.
    if (!at_line_start_) out_.append(kLineEnd);
    return flush();
  }

 private:
  bool put(std::string_view bytes) {
    out_.clear();
    if (held_carriage_return_ && !bytes.empty() && bytes.front() != '\n') out_ += '\r';
    held_carriage_return_ = false;
    while (!bytes.empty()) {
      const size_t end = bytes.find('\n');
      std::string_view part = bytes.substr(0, end);
      const bool line_ends = end != std::string_view::npos;
      bytes.remove_prefix(line_ends ? end + 1 : bytes.size());
      if (!part.empty() && part.back() == '\r') {
        part.remove_suffix(1);
        // The CR may be the first half of a CR LF split between two pieces.
        held_carriage_return_ = !line_ends;
      }
      if (at_line_start_ && !part.empty() && part.front() == '.') out_ += '.';
      out_.append(part);
      if (line_ends) out_.append(kLineEnd);
      at_line_start_ = line_ends || (at_line_start_ && part.empty() && !held_carriage_return_);
    }
    return flush();
  }

  bool flush() { return out_.empty() || letter_.write(std::exchange(out_, {})); }

  platform::PendingFile& letter_;
  std::string out_;
  bool at_line_start_ = true;
  bool held_carriage_return_ = false;
};

// The first byte of `text` that no header line may hold, with its place.
std::string describe_control_character(std::string_view text, size_t at) {
  char code[8];
  std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(text[at]));
  return std::string("a control character (") + code + " at byte " + std::to_string(at + 1) + ")";
}

}  // namespace

std::string_view address_part(std::string_view text) {
  const size_t open = text.find('<');
  if (open == std::string_view::npos) return text;
  const size_t close = text.find('>');
  if (close == std::string_view::npos || close < open) return {};
  return text.substr(open, close - open + 1);
}

std::string control_character_fault(std::string_view text, bool tab_allowed) {
  for (size_t at = 0; at < text.size(); ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if ((byte < 0x20 && !(byte == '\t' && tab_allowed)) || byte == 0x7F) {
      return describe_control_character(text, at);
    }
  }
  return {};
}

std::string person_line_fault(std::string_view person_line) {
  if (person_line.size() > kLongestPersonLine) {
    return "is longer than " + std::to_string(kLongestPersonLine) +
           " bytes, more than a mail address can be";
  }
  return address_fault(person_line);
}

std::string address_fault(std::string_view text) {
  std::string fault = control_character_fault(text, true);
  if (fault.empty()) fault = control_character_fault(address_part(text), false);
  if (fault.empty()) return {};
  return "holds " + fault;
}

void drop_byte_order_mark(std::string& first_line) {
  if (first_line.starts_with(kByteOrderMark)) first_line.erase(0, kByteOrderMark.size());
}

std::string bracketed_part(std::string_view text) {
  if (text.find('<') == std::string_view::npos) return {};
  return std::string(address_part(text));
}

std::string date_line(const platform::DateTime& when) {
  const int month = when.month >= 1 && when.month <= 12 ? when.month : 1;
  return "Date: " + std::to_string(when.day) + " " + std::string(kMonths[month - 1]) + " " +
         std::to_string(when.year) + " " + std::to_string(when.hour) + ":" +
         std::to_string(when.minute) + ":" + std::to_string(when.second);
}

std::string envelope_sender(std::string_view user_address) {
  if (user_address.find('<') == std::string_view::npos) {
    return std::string("<").append(user_address).append(">");
  }
  const std::string part = bracketed_part(user_address);
  return part.empty() ? "<>" : part;
}

std::string letter_header(RunState& state, const platform::DateTime& when) {
  if (state.user_address.find('<') != std::string::npos) {
    state.user_address = bracketed_part(state.user_address);
  }
  const std::string sender = envelope_sender(state.user_address);
  std::string recipient;
  std::string to_text;
  if (state.person_line.find('<') != std::string::npos) {
    state.person_line = bracketed_part(state.person_line);
    recipient = to_text = state.person_line;
  } else {
    recipient = "<" + state.person_line + ">";
    to_text = state.person_line;
  }
  std::string from = "From: ";
  if (!state.user_name.empty()) from.append("\"").append(as_written(state.user_name)).append("\" ");
  from.append("<").append(as_written(without_brackets(sender))).append(">");

  std::string header;
  for (const std::string& line : {"MAIL FROM:" + as_written(sender), "RCPT TO:" + recipient,
                                  std::string("DATA"), date_line(when), from, "To: " + to_text,
                                  "Subject: " + as_written(state.subject), std::string()}) {
    header += line;
    header += kLineEnd;
  }
  return header;
}

std::string LetterWriter::free_letter_name() {
  if (!files_.can_enter_directory(state_.outbox)) return {};
  if (!state_.outbox.empty() && state_.outbox.back() == '/') state_.outbox.pop_back();
  for (;;) {
    ++state_.letter_number;
    std::string candidate = platform::with_trailing_separator(state_.outbox) +
                            std::to_string(state_.letter_number) + ".CPR";
    if (!files_.can_open_for_reading(candidate)) return candidate;
  }
}

void LetterWriter::write_letter() {
  auto text = files_.open_read(state_.text_file_name);
  // The person gets no letter and the loop goes on without a word; only
  // standard error tells who was left out.
  if (text == nullptr) {
    return report("the text file " + state_.text_file_name +
                  " could not be opened again: no letter for " + state_.person_line);
  }
  const std::string name = free_letter_name();
  if (name.empty()) return fail(outbox_failure());
  std::string failure;
  auto letter = files_.create_pending(state_.outbox, failure);
  if (letter == nullptr) {
    return fail("no letter can be made in the outbox " + state_.outbox + ": " + failure);
  }

  bool written =
      letter->write(letter_header(state_, clock_.local_time())) && BodyCopy(*letter).copy(*text);
  const bool unreadable = text->failed();
  text.reset();
  written = written && letter->write(".\r\n");
  // A letter that is not complete is dropped with its pending file.
  if (!written) {
    return fail(unreadable ? "the text file " + state_.text_file_name + " could not be read"
                           : "a letter could not be written in the outbox " + state_.outbox + ": " +
                                 letter->failure());
  }
  failure = publish(*letter, name);
  if (!failure.empty()) return fail(failure);
  while (console_.key_available()) console_.read_key();
}

std::string LetterWriter::publish(platform::PendingFile& letter, std::string name) {
  using Result = platform::PendingFile::Result;
  for (;;) {
    switch (letter.publish(name)) {
      case Result::kDone:
        published_ = true;
        return {};
      case Result::kFailed:
        return "a letter could not be completed in the outbox " + state_.outbox + ": " +
               letter.failure();
      case Result::kNameTaken:
        name = free_letter_name();
        if (name.empty()) return outbox_failure();
        break;
    }
  }
}

void LetterWriter::finish() {
  if (!published_) return;
  published_ = false;
  const std::string failure = files_.sync_directory(state_.outbox);
  if (!failure.empty()) {
    fail("the letters' names in the outbox " + state_.outbox +
         " could not be made lasting: " + failure);
  }
}

std::string LetterWriter::outbox_failure() {
  if (state_.outbox.empty()) {
    return "no outbox is named (set it with: zrfala config MENSIVO DIRENVIA DIRECTORY)";
  }
  return "the outbox " + state_.outbox +
         " cannot be used: " + files_.directory_failure(state_.outbox);
}

void LetterWriter::report(const std::string& reason) {
  if (reason == reported_) return;
  std::fprintf(stderr, "%s: %s\n", console_.program_name().c_str(),
               platform::cp1252_to_utf8(reason).c_str());
  reported_ = reason;
}

void LetterWriter::fail(const std::string& reason) {
  report(reason);
  prompts_.say_prompt("PCFALESP", 1);
  state_.text_file_name.clear();
}

}  // namespace zorave::app
