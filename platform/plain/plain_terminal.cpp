/*
 * Turns typed bytes into KeyDown and Char messages, and switches the terminal into and out of
 * key-by-key reading. feed() appends to a pending buffer and take_one() removes one character or
 * escape sequence at a time from its front; bytes that do not yet form a whole one stay for the
 * next read, and finish() uses up the rest. TerminalMode keeps the old settings in the object and
 * in a global copy, because a signal handler has no object to reach.
 */
#include "platform/plain/plain_terminal.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "platform/encoding.h"

namespace zorave::platform {
namespace {

// The terminal settings to put back from a signal handler.
termios g_saved_terminal{};  // written once, before the handlers are installed
// The handler can interrupt the program anywhere, so the flag has a type that is read and written
// in one piece.
volatile sig_atomic_t g_terminal_changed = 0;

extern "C" void restore_terminal_and_die(int signal_number) {
  if (g_terminal_changed != 0) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_terminal);
  // With the default action back in place, the second raise ends the process by the same signal,
  // so its parent sees the real cause.
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

// Bytes that cannot begin a valid character (stray continuation bytes, 0xC0, 0xC1, 0xF5 and up)
// count as one, so decoding always moves forward.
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

// An escape byte with nothing after it in the buffer is not waited on: it falls through to
// type_character() and becomes the Escape key.
bool InputDecoder::take_one(bool at_end) {
  const auto lead = static_cast<unsigned char>(pending_[0]);
  size_t used = 1;
  if (lead == 27 && pending_.size() > 1 && (pending_[1] == '[' || pending_[1] == 'O')) {
    // A cursor or function key sequence: dropped whole, never typed as text.
    size_t end = 2;
    // The scan starts behind the introducer because '[' (0x5B) itself lies in the range of final
    // bytes.
    while (end < pending_.size() && !is_sequence_end(static_cast<unsigned char>(pending_[end]))) {
      ++end;
    }
    if (end == pending_.size() && !at_end) return false;
    // For escape, "[5~", end is 3: four bytes are used and "[5~" is passed on. At the end of the
    // input a sequence without a final byte is dropped.
    used = end + 1;
    if (end < pending_.size()) type_sequence(std::string_view(pending_).substr(1, end));
  } else if (lead >= 0x80) {
    used = utf8_length(lead);
    if (used > pending_.size()) {
      if (!at_end) return false;
      // A character cut off by the end of the input gives up its lead byte alone; the bytes after
      // it are then taken in turn.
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

void InputDecoder::type_sequence(std::string_view sequence) {
  // "[A" or "OP", or "[" parameters and a final byte: "[5~", "[1;5C".
  const char final_byte = sequence.back();
  // "[1;5C" leaves "1;5" and "[A" leaves nothing. The introducer and the final byte are both
  // present, so the length cannot wrap below zero.
  std::string_view parameters = sequence.substr(1, sequence.size() - 2);
  int number = 0;
  int modifier_code = 1;
  const size_t semicolon = parameters.find(';');
  for (char c : parameters.substr(0, semicolon)) {
    if (c >= '0' && c <= '9') number = number * 10 + (c - '0');
  }
  // Without a second parameter the code stays 1, which means no modifier.
  if (semicolon != std::string_view::npos) {
    modifier_code = 0;
    for (char c : parameters.substr(semicolon + 1)) {
      if (c >= '0' && c <= '9') modifier_code = modifier_code * 10 + (c - '0');
    }
  }
  uint16_t k = 0;
  switch (final_byte) {
    case 'A':
      k = key::kUp;
      break;
    case 'B':
      k = key::kDown;
      break;
    case 'C':
      k = key::kRight;
      break;
    case 'D':
      k = key::kLeft;
      break;
    case 'H':
      k = key::kHome;
      break;
    case 'F':
      k = key::kEnd;
      break;
    // The introducer is not looked at, so "OP" and "[1;5P" both give F1.
    case 'P':
      k = key::function_key(1);
      break;
    case 'Q':
      k = key::function_key(2);
      break;
    case 'R':
      k = key::function_key(3);
      break;
    case 'S':
      k = key::function_key(4);
      break;
    case '~': {
      static constexpr std::pair<int, uint16_t> kTilde[] = {{1, key::kHome},
                                                            {2, key::kInsert},
                                                            {3, key::kDelete},
                                                            {4, key::kEnd},
                                                            {5, key::kPageUp},
                                                            {6, key::kPageDown},
                                                            {7, key::kHome},
                                                            {8, key::kEnd},
                                                            {11, key::function_key(1)},
                                                            {12, key::function_key(2)},
                                                            {13, key::function_key(3)},
                                                            {14, key::function_key(4)},
                                                            {15, key::function_key(5)},
                                                            {17, key::function_key(6)},
                                                            {18, key::function_key(7)},
                                                            {19, key::function_key(8)},
                                                            {20, key::function_key(9)},
                                                            {21, key::function_key(10)},
                                                            {23, key::function_key(11)},
                                                            {24, key::function_key(12)}};
      // A number not in the table, such as 16 or 22, leaves k at 0.
      for (const auto& [code, named] : kTilde) {
        if (code == number) k = named;
      }
      break;
    }
    default:
      break;
  }
  if (k == 0) return;  // an unknown sequence is dropped whole
  // The xterm modifier parameter is 1 plus Shift 1, Alt 2, Ctrl 4.
  const int bits = std::max(modifier_code - 1, 0);
  Message message;
  message.type = MessageType::KeyDown;
  message.code = k;
  // "[1;5C" has modifier code 5, so bits is 4 and only Ctrl is set; code 6 gives 5, Shift and
  // Ctrl.
  message.modifiers = static_cast<uint8_t>(((bits & 1) ? kShift : 0) | ((bits & 2) ? kAlt : 0) |
                                           ((bits & 4) ? kCtrl : 0));
  events_.post(message);
}

void InputDecoder::type_character(uint8_t character) {
  // "\r\n" makes one Enter, while "\n\n" makes two. The flag is a member so that the pair is
  // recognised even when two reads split it.
  const bool line_feed_after_return = character == '\n' && after_carriage_return_;
  after_carriage_return_ = character == '\r';
  if (line_feed_after_return) return;
  if (character == '\r' || character == '\n') return type_key(key::kEnter, 13);
  if (character == 127 || character == 8) return type_key(key::kBackspace, 8);
  if (character == 27) return type_key(key::kEscape, 27);
  if (character == '\t') return type_key(key::kTab, 9);
  type_key(0, character);
}

// Keys with a code post KeyDown and then Char, in that order; a k of 0 marks plain text, which
// posts Char alone.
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

TerminalMode::TerminalMode() {
  // When input comes from a pipe or a file, changed_ stays false and restore() leaves everything
  // alone.
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_) != 0) return;
  termios keys = saved_;
  // ISIG is left as it was, so where it is set Ctrl+C still raises SIGINT and reaches the handler.
  keys.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  // A read returns as soon as one byte is there, with no timeout.
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  g_saved_terminal = saved_;
  // Set before the mode changes, so a signal arriving in between still restores; putting back
  // settings that are already in force changes nothing.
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
  // Cleared only after the settings are back, so a signal during restore() still finds the flag
  // up.
  g_terminal_changed = 0;
}

}  // namespace zorave::platform
