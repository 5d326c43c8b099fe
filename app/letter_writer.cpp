#include "app/letter_writer.h"

#include <array>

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

std::string letter_header(RunState& state, const platform::DateTime& when) {
  std::string sender;
  if (state.user_address.find('<') != std::string::npos) {
    state.user_address = bracketed_part(state.user_address);
    sender = state.user_address.empty() ? "<>" : state.user_address;
  } else {
    sender = "<" + state.user_address + ">";
  }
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
  if (text == nullptr) return;
  const std::string name = free_letter_name();
  auto letter = name.empty() ? nullptr : files_.create_pending(state_.outbox);
  if (letter == nullptr) return fail();

  bool written =
      letter->write(letter_header(state_, clock_.local_time())) && copy_body(*text, *letter);
  text.reset();
  written = written && letter->write(".\r\n");
  // A letter that is not complete is dropped with its pending file.
  if (!written || !publish(*letter, name)) return fail();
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

bool LetterWriter::publish(platform::PendingFile& letter, std::string name) {
  using Result = platform::PendingFile::Result;
  for (;;) {
    switch (letter.publish(name)) {
      case Result::kDone:
        return true;
      case Result::kFailed:
        return false;
      case Result::kNameTaken:
        name = free_letter_name();
        if (name.empty()) return false;
        break;
    }
  }
}

void LetterWriter::fail() {
  prompts_.say_prompt("PCFALESP", 1);
  state_.text_file_name.clear();
}

}  // namespace zorave::app
