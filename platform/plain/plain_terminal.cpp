#include "platform/plain/plain_terminal.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "platform/encoding.h"

namespace zorave::platform {
namespace {

// The terminal settings to put back from a signal handler.
termios g_saved_terminal{};  // written once, before the handlers are installed
volatile sig_atomic_t g_terminal_changed = 0;

extern "C" void restore_terminal_and_die(int signal_number) {
  if (g_terminal_changed != 0) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_terminal);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

size_t utf8_length(unsigned char lead) {
  if (lead >= 0xC2 && lead < 0xE0) return 2;
  if (lead >= 0xE0 && lead < 0xF0) return 3;
  if (lead >= 0xF0 && lead < 0xF5) return 4;
  return 1;
}

bool is_sequence_end(unsigned char byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

}  // namespace

void InputDecoder::feed(std::string_view bytes) {
  pending_.append(bytes);
  while (!pending_.empty() && take_one(false)) {
  }
}

void InputDecoder::finish() {
  while (!pending_.empty() && take_one(true)) {
  }
  pending_.clear();
}

bool InputDecoder::take_one(bool at_end) {
  const auto lead = static_cast<unsigned char>(pending_[0]);
  size_t used = 1;
  if (lead == 27 && pending_.size() > 1 && (pending_[1] == '[' || pending_[1] == 'O')) {
    // A cursor or function key sequence: dropped whole, never typed as text.
    size_t end = 2;
    while (end < pending_.size() && !is_sequence_end(static_cast<unsigned char>(pending_[end]))) {
      ++end;
    }
    if (end == pending_.size() && !at_end) return false;
    used = end + 1;
  } else if (lead >= 0x80) {
    used = utf8_length(lead);
    if (used > pending_.size()) {
      if (!at_end) return false;
      used = 1;
    }
    const std::string character = utf8_to_cp1252(std::string_view(pending_).substr(0, used));
    for (char c : character) type_character(static_cast<uint8_t>(c));
  } else {
    type_character(lead);
  }
  pending_.erase(0, std::min(used, pending_.size()));
  return true;
}

void InputDecoder::type_character(uint8_t character) {
  const bool line_feed_after_return = character == '\n' && after_carriage_return_;
  after_carriage_return_ = character == '\r';
  if (line_feed_after_return) return;
  if (character == '\r' || character == '\n') return type_key(key::kEnter, 13);
  if (character == 127 || character == 8) return type_key(key::kBackspace, 8);
  if (character == 27) return type_key(key::kEscape, 27);
  if (character == '\t') return type_key(key::kTab, 9);
  type_key(0, character);
}

void InputDecoder::type_key(uint16_t k, int character) {
  Message message;
  if (k != 0) {
    message.type = MessageType::KeyDown;
    message.code = k;
    events_.post(message);
  }
  message.type = MessageType::Char;
  message.code = static_cast<uint32_t>(character);
  events_.post(message);
}

void StreamWindow::beep() {
  std::fputs("\a", stdout);
  std::fflush(stdout);
}

void StreamWindow::text_written(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const auto code = static_cast<unsigned char>(c);
    if (code == 8) {
      out += "\b \b";
    } else if (code == '\r' || code == '\n' || code == 7) {
      out += c;
    } else if (code >= 32) {
      out += cp1252_to_utf8(std::string_view(&c, 1));
    }
  }
  if (!out.empty()) line_open_ = out.back() != '\n';
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

void StreamWindow::destroy() {
  if (line_open_) std::fputs("\n", stdout);
  line_open_ = false;
  std::fflush(stdout);
}

TerminalMode::TerminalMode() {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_) != 0) return;
  termios keys = saved_;
  keys.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  g_saved_terminal = saved_;
  g_terminal_changed = 1;
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    std::signal(signal_number, restore_terminal_and_die);
  }
  changed_ = tcsetattr(STDIN_FILENO, TCSANOW, &keys) == 0;
}

void TerminalMode::restore() {
  if (!changed_) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  changed_ = false;
  g_terminal_changed = 0;
}

}  // namespace zorave::platform
