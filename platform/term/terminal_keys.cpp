// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/term/terminal_keys.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "platform/encoding.h"
#include "platform/key_messages.h"

namespace zorave::platform {
namespace {

constexpr char kEscape = '\x1b';
// Ctrl+], which every terminal sends as this byte.
constexpr uint8_t kBreakByte = 29;
// A sequence longer than this is not a key: it is dropped.
constexpr size_t kLongestSequence = 32;

struct KeyPress {
  uint16_t code = 0;
  uint8_t modifiers = 0;
};

bool is_parameter(unsigned char byte) {
  return byte >= 0x30 && byte <= 0x3F;
}
bool is_intermediate(unsigned char byte) {
  return byte >= 0x20 && byte <= 0x2F;
}
bool is_final(unsigned char byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

size_t utf8_length(unsigned char lead) {
  if (lead >= 0xC2 && lead < 0xE0) return 2;
  if (lead >= 0xE0 && lead < 0xF0) return 3;
  if (lead >= 0xF0 && lead < 0xF5) return 4;
  return 1;
}

// The numbers of "1;5": absent numbers are 0.
std::vector<int> numbers_of(std::string_view parameters) {
  std::vector<int> numbers(1, 0);
  for (char c : parameters) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9' && numbers.back() < 1000) {
      numbers.back() = numbers.back() * 10 + (c - '0');
    }
  }
  return numbers;
}

// xterm's modifier parameter: 1 plus Shift 1, Alt 2, Ctrl 4, Meta 8 (taken
// as Alt).
uint8_t modifiers_of(int parameter) {
  const int bits = parameter > 1 ? parameter - 1 : 0;
  uint8_t modifiers = 0;
  if ((bits & 1) != 0) modifiers |= kShift;
  if ((bits & (2 | 8)) != 0) modifiers |= kAlt;
  if ((bits & 4) != 0) modifiers |= kCtrl;
  return modifiers;
}

// The keys of the "CSI number ~" forms (VT220, xterm, the Linux console;
// 7 and 8 are Home and End as some terminals send them).
uint16_t tilde_key(int number) {
  static constexpr std::array<std::pair<int, uint16_t>, 20> kKeys = {{
      {1, key::kHome},    {2, key::kInsert},   {3, key::kDelete},   {4, key::kEnd},
      {5, key::kPageUp},  {6, key::kPageDown}, {7, key::kHome},     {8, key::kEnd},
      {11, key::kF1},     {12, key::kF1 + 1},  {13, key::kF1 + 2},  {14, key::kF1 + 3},
      {15, key::kF1 + 4}, {17, key::kF1 + 5},  {18, key::kF1 + 6},  {19, key::kF1 + 7},
      {20, key::kF1 + 8}, {21, key::kF1 + 9},  {23, key::kF1 + 10}, {24, key::kF1 + 11},
  }};
  for (const auto& [code, named] : kKeys) {
    if (code == number) return named;
  }
  return 0;
}

// The keys named by a final letter: the cursor keys, Home and End, F1..F4.
uint16_t letter_key(char final_byte) {
  switch (final_byte) {
    case 'A':
      return key::kUp;
    case 'B':
      return key::kDown;
    case 'C':
      return key::kRight;
    case 'D':
      return key::kLeft;
    case 'H':
      return key::kHome;
    case 'F':
      return key::kEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return key::function_key(final_byte - 'P' + 1);
    default:
      return 0;
  }
}

// A key of "CSI parameters final" or "SS3 parameters final".
std::optional<KeyPress> sequence_key(char introducer, std::string_view parameters,
                                     char final_byte) {
  const std::vector<int> numbers = numbers_of(parameters);
  KeyPress press;
  if (introducer == '[' && final_byte == '~') {
    press.code = tilde_key(numbers[0]);
    press.modifiers = numbers.size() > 1 ? modifiers_of(numbers[1]) : 0;
  } else if (parameters.find_first_not_of("0123456789;") == std::string_view::npos) {
    press.code = letter_key(final_byte);
    // "CSI 1;5C"; the older "SS3 5P" puts the modifier alone.
    const bool alone = introducer == 'O' && numbers.size() == 1;
    press.modifiers = modifiers_of(alone ? numbers[0] : numbers.size() > 1 ? numbers[1] : 1);
  }
  if (press.code == 0) return std::nullopt;
  return press;
}

}  // namespace

void TerminalKeyDecoder::feed(std::string_view bytes) {
  pending_.append(bytes);
  while (!pending_.empty()) {
    const size_t used = take(false);
    if (used == 0) return;
    pending_.erase(0, used);
  }
}

void TerminalKeyDecoder::expire() {
  while (!pending_.empty()) pending_.erase(0, std::max<size_t>(take(true), 1));
}

size_t TerminalKeyDecoder::take(bool complete) {
  if (discarding_ && take_discarded() == 1) return 1;
  if (pending_[0] == kEscape) return take_escape(complete);
  return take_text(complete);
}

size_t TerminalKeyDecoder::take_discarded() {
  const auto byte = static_cast<unsigned char>(pending_[0]);
  if (is_parameter(byte) || is_intermediate(byte)) return 1;
  discarding_ = false;
  return is_final(byte) ? 1 : 0;
}

size_t TerminalKeyDecoder::take_escape(bool complete) {
  if (pending_.size() == 1) {
    if (!complete) return 0;
    type_control(27);
    return 1;
  }
  const char second = pending_[1];
  if (second == '[' || second == 'O') return take_sequence(1, complete, 0);
  if (second == kEscape) {
    // ESC ESC [ ...: a sequence with Alt, as some terminals send it.
    if (pending_.size() == 2 && !complete) return 0;
    if (pending_.size() > 2 && (pending_[2] == '[' || pending_[2] == 'O')) {
      return take_sequence(2, complete, kAlt);
    }
    type_control(27);
    return 1;
  }
  return take_alt(complete);
}

size_t TerminalKeyDecoder::take_sequence(size_t start, bool complete, uint8_t extra_modifiers) {
  const char introducer = pending_[start];
  size_t at = start + 1;
  // The Linux console's F1..F5: "ESC [ [ A" .. "ESC [ [ E".
  if (introducer == '[' && at < pending_.size() && pending_[at] == '[') {
    if (at + 1 >= pending_.size()) return complete ? pending_.size() : 0;
    const char letter = pending_[at + 1];
    if (letter >= 'A' && letter <= 'E') {
      key_down(key::function_key(letter - 'A' + 1), extra_modifiers);
    }
    return at + 2;
  }
  if (introducer == 'O' && at == pending_.size() && complete) {
    // ESC O with nothing after it in time: Alt+Shift+O.
    key_down(key::kLetterA + ('O' - 'A'), kCtrl | kAlt | kShift);
    return at;
  }
  while (at < pending_.size()) {
    const auto byte = static_cast<unsigned char>(pending_[at]);
    if (is_final(byte)) {
      const std::string_view parameters =
          std::string_view(pending_).substr(start + 1, at - start - 1);
      if (const auto press = sequence_key(introducer, parameters, static_cast<char>(byte))) {
        key_down(press->code, static_cast<uint8_t>(press->modifiers | extra_modifiers));
      }
      return at + 1;  // a sequence of no known key is dropped whole
    }
    const bool inside =
        introducer == '[' ? is_parameter(byte) || is_intermediate(byte) : is_parameter(byte);
    // A byte that cannot be part of a sequence ends it: what came before
    // is dropped, the byte itself is decoded on its own.
    if (!inside) return at;
    if (at - start > kLongestSequence) {
      discarding_ = true;
      return at;
    }
    ++at;
  }
  return complete ? pending_.size() : 0;
}

size_t TerminalKeyDecoder::take_alt(bool complete) {
  const auto byte = static_cast<unsigned char>(pending_[1]);
  // Alt with a letter or a digit gives the Alt codes. A desktop window
  // reports those through the key-down of Ctrl+Alt with the key (Alt alone
  // is a system key, which the console leaves to the desktop while break
  // checking is on), so that is the key-down given here too.
  constexpr uint8_t kCtrlAlt = kCtrl | kAlt;
  if (byte >= 'a' && byte <= 'z') {
    key_down(static_cast<uint16_t>(key::kLetterA + (byte - 'a')), kCtrlAlt);
  } else if (byte >= 'A' && byte <= 'Z') {
    key_down(static_cast<uint16_t>(key::kLetterA + (byte - 'A')), kCtrlAlt | kShift);
  } else if (byte >= '0' && byte <= '9') {
    key_down(static_cast<uint16_t>(key::kDigit0 + (byte - '0')), kCtrlAlt);
  } else if (byte == '\r' || byte == '\n') {
    key_down(key::kEnter, kAlt);
  } else if (byte == '\t') {
    key_down(key::kTab, kAlt);
  } else if (byte == 127 || byte == 8) {
    key_down(key::kBackspace, kAlt);
  } else if (byte >= 1 && byte <= 26) {
    // Ctrl+Alt+letter arrives as the escape byte and the control byte.
    key_down(static_cast<uint16_t>(key::kLetterA + byte - 1), kCtrlAlt);
  } else if (byte >= 0x80) {
    // Alt with a character outside ASCII types nothing: the whole
    // character goes with the escape byte.
    const size_t length = utf8_length(byte);
    if (1 + length > pending_.size()) return complete ? pending_.size() : 0;
    return 1 + length;
  }
  // Alt with any other sign types nothing, as in the window.
  return 2;
}

size_t TerminalKeyDecoder::take_text(bool complete) {
  const auto lead = static_cast<unsigned char>(pending_[0]);
  if (lead < 0x80) {
    if (lead < 32 || lead == 127) {
      type_control(lead);
    } else {
      after_carriage_return_ = false;
      character(lead, 0);
    }
    return 1;
  }
  size_t length = utf8_length(lead);
  if (length > pending_.size()) {
    if (!complete) return 0;
    length = 1;
  }
  after_carriage_return_ = false;
  const std::string byte = utf8_to_cp1252(std::string_view(pending_).substr(0, length));
  if (byte.size() != 1) {
    // Not a valid sequence: its first byte counts as a Windows-1252 byte.
    character(lead, 0);
    return 1;
  }
  // A character outside Windows-1252 comes back as "?".
  if (byte == "?") {
    untypable();
  } else {
    character(static_cast<uint8_t>(byte[0]), 0);
  }
  return length;
}

void TerminalKeyDecoder::type_control(uint8_t byte) {
  // A line feed right after a carriage return ends the same line.
  const bool line_feed_after_return = byte == '\n' && after_carriage_return_;
  after_carriage_return_ = byte == '\r';
  if (line_feed_after_return) return;
  const auto key_with_character = [this](uint16_t code, uint8_t typed, uint8_t modifiers) {
    key_down(code, modifiers);
    character(typed, modifiers);
  };
  switch (byte) {
    case '\r':
    case '\n':
      return key_with_character(key::kEnter, 13, 0);
    case '\t':
      return key_with_character(key::kTab, 9, 0);
    case 8:
    case 127:
      return key_with_character(key::kBackspace, 8, 0);
    case 27:
      return key_with_character(key::kEscape, 27, 0);
    default:
      break;
  }
  if (byte >= 1 && byte <= 26) {
    return key_with_character(static_cast<uint16_t>(key::kLetterA + byte - 1), byte, kCtrl);
  }
  if (byte == kBreakByte) return key_down(key::kBreak, kCtrl);
  // Ctrl with a sign: Ctrl+\ gives 28, Ctrl+^ 30, Ctrl+_ 31.
  if (byte >= 28 && byte <= 31) character(byte, kCtrl);
}

void TerminalKeyDecoder::key_down(uint16_t pressed_code, uint8_t pressed_modifiers) {
  const auto [code, modifiers] = second_keys_.original_of({pressed_code, pressed_modifiers});
  // As in a desktop window: a key with Alt alone, and F10, is a system key.
  events_.post(key_down_message(code, modifiers));
}

void TerminalKeyDecoder::untypable() {
  events_.post(char_message(kUntypable, 0));
}

void TerminalKeyDecoder::character(uint8_t code, uint8_t modifiers) {
  events_.post(char_message(code, modifiers));
}

}  // namespace zorave::platform
