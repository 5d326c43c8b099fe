#include "app/letter_writer.h"

#include <array>
#include <cerrno>
#include <cstdio>

#include "platform/encoding.h"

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

}  // namespace

void drop_byte_order_mark(std::string& first_line) {
  if (first_line.starts_with(kByteOrderMark)) first_line.erase(0, kByteOrderMark.size());
}

std::string bracketed_part(std::string_view text) {
  const size_t open = text.find('<');
  const size_t close = text.find('>');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return {};
  return std::string(text.substr(open, close - open + 1));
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
    std::string candidate = state_.outbox + "/" + std::to_string(state_.letter_number) + ".CPR";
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
      letter->write(letter_header(state_, clock_.local_time())) && copy_body(*text, *letter);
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

bool LetterWriter::copy_body(platform::InputFile& text, platform::PendingFile& letter) {
  std::string line;
  for (bool first = true; text.read_line(line); first = false) {
    if (first) drop_byte_order_mark(line);
    // A line that begins with "." gets one more, so that no body line can
    // end the message early or be read as a command by the mail program.
    if (!line.empty() && line.front() == '.') line.insert(line.begin(), '.');
    line += kLineEnd;
    if (!letter.write(line)) return false;
  }
  return !text.failed();
}

std::string LetterWriter::publish(platform::PendingFile& letter, std::string name) {
  using Result = platform::PendingFile::Result;
  for (;;) {
    switch (letter.publish(name)) {
      case Result::kDone:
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

std::string LetterWriter::outbox_failure() {
  if (state_.outbox.empty()) {
    return "no outbox is named (set it with: zrfala config MENSIVO DIRENVIA DIRECTORY)";
  }
  return "the outbox " + state_.outbox +
         " cannot be used: " + files_.directory_failure(state_.outbox);
}

void LetterWriter::report(const std::string& reason) {
  if (reason == reported_) return;
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name,
               platform::cp1252_to_utf8(reason).c_str());
  reported_ = reason;
}

void LetterWriter::fail(const std::string& reason) {
  report(reason);
  prompts_.say_prompt("PCFALESP", 1);
  state_.text_file_name.clear();
}

}  // namespace zorave::app
