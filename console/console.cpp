#include "console/console.h"

#include <cstdlib>

namespace zorave::console {
namespace {

using platform::Message;
using platform::MessageType;

constexpr int kQuitExitCode = 255;

}  // namespace

Console::Console(platform::Platform& platform) : platform_(platform) {}

void Console::ensure_window() {
  if (created_) return;
  std::string title = platform_.process.program_path();
  if (title.size() > kTitleLimit) title.resize(kTitleLimit);
  screen_.clear();
  created_ = platform_.window.create(title, kColumns, kRows);
  if (created_) paint_all();
}

void Console::write_text(std::string_view bytes) {
  ensure_window();
  platform_.window.text_written(bytes);
  screen_.write(bytes, *this);
}

void Console::write(std::string_view text) {
  do {
    const std::string_view piece = text.substr(0, kOutputBuffer);
    text.remove_prefix(piece.size());
    write_text(piece);
    key_available();
  } while (!text.empty());
}

void Console::write_line(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  write(line);
}

void Console::clear_to_end_of_line() {
  ensure_window();
  screen_.clear_to_end_of_line(*this);
}

void Console::show_row_part(int row, int first, int last) {
  if (!created_) return;
  const uint8_t* chars = screen_.row_characters(row);
  const uint8_t* attributes = screen_.row_attributes(row);
  // One run per stretch of cells of equal attribute.
  for (int start = first; start < last;) {
    int end = start + 1;
    while (end < last && attributes[end] == attributes[start]) ++end;
    platform_.window.draw_run(start, row,
                              std::string_view(reinterpret_cast<const char*>(chars + start),
                                               static_cast<size_t>(end - start)),
                              attributes[start]);
    start = end;
  }
}

void Console::paint_all() {
  for (int row = 0; row < kRows; ++row) show_row_part(row, 0, kColumns);
}

bool Console::key_available() {
  ensure_window();
  message_pump();
  return !queue_.empty();
}

uint8_t Console::read_key() {
  while (queue_.empty()) {
    ensure_window();
    platform_.events.wait();
    key_available();
  }
  return queue_.pop();
}

size_t Console::plain_line_input(std::string& line, size_t capacity) {
  line.clear();
  for (;;) {
    const uint8_t code = read_key();
    if (code == 13) break;
    if (code == 8) {
      if (!line.empty()) {
        line.pop_back();
        write_text("\b");
      }
    } else if (code >= 32 && line.size() + 2 < capacity) {
      line.push_back(static_cast<char>(code));
      write_text(std::string_view(line).substr(line.size() - 1));
    }
  }
  line += "\r\n";
  write_text("\r\n");
  return line.size();
}

void Console::message_pump() {
  Message message;
  while (platform_.events.peek(message)) dispatch(message);
}

void Console::pumped_delay(uint32_t milliseconds) {
  platform_.clock.sleep(milliseconds);
  message_pump();
}

void Console::dispatch(const Message& message) {
  switch (message.type) {
    case MessageType::Char:
      keyboard_.on_char(message);
      break;
    case MessageType::KeyDown:
      if (keyboard_.on_key_down(message) == Keyboard::Outcome::kBreak) {
        platform_.process.end_program(kQuitExitCode);
      }
      break;
    case MessageType::SysKeyDown:
      if (keyboard_.on_system_key_down(message) == Keyboard::Outcome::kDefault &&
          message.code == platform::key::function_key(4) && message.has(platform::kAlt)) {
        close_console();  // the platform's default for Alt+F4 is a close request
      }
      break;
    case MessageType::Paint:
      paint_all();
      break;
    case MessageType::Close:
      if (!closing_) close_console();
      break;
    case MessageType::Destroy:
      on_destroy();
      break;
    case MessageType::Quit:
      platform_.process.end_program(kQuitExitCode);
      break;
    case MessageType::WaveDone:
      if (wave_done_hook_) wave_done_hook_(message.param1, message.param2);
      break;
    default:
      break;
  }
}

void Console::on_destroy() {
  created_ = false;
  screen_.go_to_position(1, 1);
  Message quit;
  quit.type = MessageType::Quit;
  platform_.events.post(quit);
}

void Console::close_console() {
  closing_ = true;
  if (created_) {
    while (key_available()) read_key();
    platform_.window.destroy();
    created_ = false;
  }
  platform_.process.end_program(0);
  std::abort();  // not reached: ending the program does not return
}

}  // namespace zorave::console
