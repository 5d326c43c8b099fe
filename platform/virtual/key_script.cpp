// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/virtual/key_script.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

#include "platform/encoding.h"
#include "platform/key_messages.h"
#include "text/characters.h"

namespace zorave::platform {
namespace {

// Turns a key script into the window messages its keys deliver. load_key_script reads the bytes
// for parse_key_script, which drops a byte order mark, converts to Windows-1252 and runs a
// ScriptParser over the result. The parser goes through the text once: a typed key becomes a
// KeyPress, then its messages, then one ScriptedKey added by add_key. A {+N} adds no key but waits
// in pending_delay_ for the next add_key. The first error ends the parse, and the caller's keys
// are replaced only after the last item has been read.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// One press of a key: its key code, the character the window translates it
// to (if any, before Alt takes it away) and the modifiers held.
struct KeyPress {
  uint16_t code = 0;
  std::optional<uint8_t> character;
  uint8_t modifiers = 0;
};

struct NamedKey {
  std::string_view name;  // lower case
  uint16_t code;
  std::optional<uint8_t> character;  // the same with Ctrl held
};

constexpr std::array<NamedKey, 16> kNamedKeys = {{
    {"enter", key::kEnter, 13},
    {"esc", key::kEscape, 27},
    {"tab", key::kTab, 9},
    {"backspace", key::kBackspace, 8},
    {"space", key::kSpace, 32},
    {"insert", key::kInsert, std::nullopt},
    {"delete", key::kDelete, std::nullopt},
    {"home", key::kHome, std::nullopt},
    {"end", key::kEnd, std::nullopt},
    {"pgup", key::kPageUp, std::nullopt},
    {"pgdn", key::kPageDown, std::nullopt},
    {"up", key::kUp, std::nullopt},
    {"down", key::kDown, std::nullopt},
    {"left", key::kLeft, std::nullopt},
    {"right", key::kRight, std::nullopt},
    {"break", key::kBreak, std::nullopt},
}};

struct Prefix {
  std::string_view name;  // lower case, with its "+"
  Modifier modifier;
};

constexpr std::array<Prefix, 3> kPrefixes = {{
    {"ctrl+", kCtrl},
    {"shift+", kShift},
    {"alt+", kAlt},
}};

using text::is_control;
using text::is_digit;
using text::lower_ascii;

bool starts_with_lower(std::string_view text, std::string_view lower_prefix) {
  return text.size() >= lower_prefix.size() &&
         lower_ascii(text.substr(0, lower_prefix.size())) == lower_prefix;
}

// Both cases of a letter share one code, so 'a' and 'A' give kLetterA; '7' gives kDigit0 + 7, and
// any other character is its own value above kSignKey.
uint16_t code_of_character(uint8_t c) {
  if (text::is_ascii_letter(c))
    return static_cast<uint16_t>(key::kLetterA + (text::to_upper_ascii(c) - 'A'));
  if (is_digit(c)) return static_cast<uint16_t>(key::kDigit0 + (c - '0'));
  return static_cast<uint16_t>(key::kSignKey + c);
}

// The character Ctrl with a character key types, if any.
std::optional<uint8_t> control_character(uint8_t c) {
  // Case does not matter: 'c' and 'C' both give 'C' - 'A' + 1 = 3.
  if (text::is_ascii_letter(c)) return static_cast<uint8_t>(text::to_upper_ascii(c) - 'A' + 1);
  if (c == '[') return 27;
  if (c == '\\') return 28;
  if (c == ']') return 29;
  return std::nullopt;
}

// A character key. An upper-case letter without Ctrl or Alt is typed with
// Shift, as on a real keyboard.
KeyPress character_press(uint8_t c, uint8_t modifiers) {
  // Space and Tab keep their character under every modifier, which makes {Ctrl+ } the same press
  // as {Ctrl+Space} in kNamedKeys. Further down, control_character would take the space away.
  if (c == ' ' || c == '\t') return {c == ' ' ? key::kSpace : key::kTab, c, modifiers};
  const bool ctrl_or_alt = (modifiers & (kCtrl | kAlt)) != 0;
  if (!ctrl_or_alt && text::is_upper_ascii(c)) modifiers |= kShift;
  KeyPress press{code_of_character(c), c, modifiers};
  // Ctrl is looked at before Shift, so {Ctrl+Shift+a} types 1 and not 'A'. With Ctrl and a
  // character such as '5', control_character returns nothing and the press has no character
  // message.
  if ((modifiers & kCtrl) != 0) {
    press.character = control_character(c);
  } else if ((modifiers & kShift) != 0) {
    press.character = static_cast<uint8_t>(text::to_upper_ascii(c));
  }
  return press;
}

std::optional<KeyPress> named_press(std::string_view name, uint8_t modifiers) {
  const std::string lower = lower_ascii(name);
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == lower) return KeyPress{named.code, named.character, modifiers};
  }
  for (int n = 1; n <= 12; ++n) {
    std::string function_name = "f";
    function_name += std::to_string(n);
    // Function keys type no character. A lone "f" does not get here from parse_press, which takes
    // one character as a character key, and "f13" matches nothing.
    if (lower == function_name) return KeyPress{key::function_key(n), {}, modifiers};
  }
  return std::nullopt;
}

// Takes the Ctrl+, Shift+ and Alt+ prefixes off `name`, in any order.
uint8_t take_prefixes(std::string_view& name) {
  uint8_t modifiers = 0;
  // A pass tries the prefixes in table order, so another pass follows whenever one was taken:
  // "Alt+Ctrl+x" loses "Alt+" in the first pass and "Ctrl+" in the second. A repeated prefix sets
  // the same bit again.
  for (bool found = true; found;) {
    found = false;
    for (const Prefix& prefix : kPrefixes) {
      if (starts_with_lower(name, prefix.name)) {
        modifiers |= prefix.modifier;
        name.remove_prefix(prefix.name.size());
        found = true;
      }
    }
  }
  return modifiers;
}

// The messages a window system delivers for one press: Alt alone (and F10
// without Alt) makes it a system key, and Alt takes the character away.
std::vector<Message> messages_of(const KeyPress& press) {
  std::vector<Message> messages;
  messages.push_back(key_down_message(press.code, press.modifiers));
  if ((press.modifiers & kAlt) == 0 && press.character) {
    messages.push_back(char_message(*press.character, press.modifiers));
  }
  messages.push_back(key_up_message(press.code, press.modifiers));
  return messages;
}

// A key name with its prefixes: a character key or a named key.
std::optional<KeyPress> parse_press(std::string_view name) {
  std::string_view rest = name;
  const uint8_t modifiers = take_prefixes(rest);
  // One remaining byte is a character key and is not looked up as a name. An empty rest, as in {}
  // or {Ctrl+}, goes on to named_press, where it matches no name.
  if (rest.size() == 1 && !is_control(static_cast<uint8_t>(rest[0]))) {
    return character_press(static_cast<uint8_t>(rest[0]), modifiers);
  }
  return named_press(rest, modifiers);
}

// The part of a key's messages that {down:...} and {up:...} deliver.
enum class Part { kDown, kUp, kCharacter };

struct KeyPart {
  std::string_view name;  // lower case, with its ":"
  Part part;
};

constexpr std::array<KeyPart, 3> kKeyParts = {{
    {"down:", Part::kDown},
    {"up:", Part::kUp},
    {"char:", Part::kCharacter},
}};

// The key-down (and the character it types) or the key-up alone.
std::vector<Message> part_of(std::vector<Message> messages, Part part) {
  std::vector<Message> kept;
  for (const Message& message : messages) {
    // Whatever is not a KeyUp belongs to the down part, so a system key-down and the character
    // stay together: {down:f} keeps the key-down and 'f', {up:f} only the key-up.
    if ((message.type == MessageType::KeyUp) == (part == Part::kUp)) kept.push_back(message);
  }
  return kept;
}

// Reads a script (already in Windows-1252) item by item, keeping the
// position for errors.
class ScriptParser {
 public:
  // Only a view is kept, so the text must outlive the parser. One parser serves one parse, which
  // moves keys_ away at its end.
  explicit ScriptParser(std::string_view text) : text_(text) {}

  bool parse(std::vector<ScriptedKey>& keys, KeyScriptError& error);

 private:
  struct Position {
    size_t line;
    size_t column;
  };

  bool parse_item();
  bool parse_braces();
  bool parse_delay(std::string_view digits, Position at);
  bool parse_key_name(std::string_view name, Position at);
  bool parse_character(std::string_view rest, std::string_view name, Position at);
  void add_key(std::vector<Message> messages);
  void skip_line_end();
  bool is_line_end(size_t at) const { return text_[at] == '\n' || text_[at] == '\r'; }
  Position here() const { return {line_, column_}; }
  bool fail(Position at, std::string text);

  std::string_view text_;
  size_t pos_ = 0;
  size_t line_ = 1;
  size_t column_ = 1;
  std::vector<ScriptedKey> keys_;
  // Set by parse_delay and taken by add_key. While it is set, a second {+N} or the end of the
  // script is an error, reported at delay_at_.
  std::optional<uint32_t> pending_delay_;
  Position delay_at_{0, 0};
  KeyScriptError error_;
};

bool ScriptParser::parse(std::vector<ScriptedKey>& keys, KeyScriptError& error) {
  while (pos_ < text_.size()) {
    if (!parse_item()) {
      error = error_;
      return false;
    }
  }
  if (pending_delay_) {
    fail(delay_at_, "{+N} must be followed by a key");
    error = error_;
    return false;
  }
  keys = std::move(keys_);
  return true;
}

// Reads one item at pos_, which must be inside the text. Each successful path moves pos_ forward,
// or the loop in parse would not end; false comes only from fail, with error_ filled.
bool ScriptParser::parse_item() {
  if (is_line_end(pos_)) {
    skip_line_end();
    return true;
  }
  if (text_[pos_] == '{') return parse_braces();
  const auto c = static_cast<uint8_t>(text_[pos_]);
  if (is_control(c) && c != '\t') {
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", c);
    return fail(here(), std::string("control character ") + code +
                            " cannot be typed; name the key in braces");
  }
  add_key(messages_of(character_press(c, 0)));
  ++pos_;
  ++column_;
  return true;
}

// A "\r\n" pair is one line end, and so is a lone "\r" or "\n"; counting both bytes of a pair
// would double the line numbers in errors. A pending delay stays in force across lines.
void ScriptParser::skip_line_end() {
  if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
  ++pos_;
  ++line_;
  column_ = 1;
}

bool ScriptParser::parse_braces() {
  const Position at = here();
  // This comes before the search for a closing brace, so "{{}" types a left brace and then, as
  // plain text, a right one.
  if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '{') {
    add_key(messages_of(character_press('{', 0)));
    pos_ += 2;
    column_ += 2;
    return true;
  }
  // The search also stops at a line end, so a name cannot run over lines, and an unclosed brace is
  // reported where it opens.
  size_t end = pos_ + 1;
  while (end < text_.size() && text_[end] != '}' && !is_line_end(end)) ++end;
  if (end == text_.size() || text_[end] != '}') return fail(at, "unclosed {");
  std::string_view name = text_.substr(pos_ + 1, end - pos_ - 1);
  // A "}" right where the key belongs is the key itself: {}} and {Ctrl+}}.
  std::string_view key = name;
  // The prefixes come off a copy, only to see whether a key is left. In {Ctrl+}} the search stops
  // at the first "}" with "Ctrl+", nothing is left and another "}" follows, so the name becomes
  // "Ctrl+}" and end moves to the second brace.
  take_prefixes(key);
  if (key.empty() && end + 1 < text_.size() && text_[end + 1] == '}') {
    name = text_.substr(pos_ + 1, end - pos_);
    ++end;
  }
  // The column must be moved while pos_ still marks the opening brace: {Esc} at column 1 has end 4
  // past pos_, which leads to column 6. Errors found from here on use the saved position.
  column_ += end + 1 - pos_;
  pos_ = end + 1;
  // A lone {+} is the plus key; parse_delay therefore gets at least one character, and an empty
  // number cannot pass as 0.
  if (name.size() > 1 && name[0] == '+') return parse_delay(name.substr(1), at);
  return parse_key_name(name, at);
}

bool ScriptParser::parse_delay(std::string_view digits, Position at) {
  if (pending_delay_) return fail(delay_at_, "{+N} must be followed by a key");
  uint64_t value = 0;
  for (char c : digits) {
    if (!is_digit(static_cast<uint8_t>(c))) {
      return fail(at, "{+N} needs a number: {+" + cp1252_to_utf8(digits) + "}");
    }
    value = value * 10 + static_cast<uint64_t>(c - '0');
    // Checked after each digit, so the value stays below ten times the 32-bit limit plus ten and
    // the 64-bit sum cannot wrap: 4294967295 is accepted, 4294967296 refused.
    if (value > std::numeric_limits<uint32_t>::max()) {
      return fail(at, "{+N} is too large: {+" + cp1252_to_utf8(digits) + "}");
    }
  }
  pending_delay_ = static_cast<uint32_t>(value);
  delay_at_ = at;
  return true;
}

std::optional<MessageType> window_message(std::string_view lower_name) {
  if (lower_name == "close") return MessageType::Close;
  if (lower_name == "focus") return MessageType::FocusGained;
  if (lower_name == "blur") return MessageType::FocusLost;
  return std::nullopt;
}

// Window names are tried first, then the part prefixes, then plain keys. The prefixes include
// their colon, so {Down} is still the arrow key. A part must stand before the modifiers:
// {down:Ctrl+f} is known, {Ctrl+down:f} is not.
bool ScriptParser::parse_key_name(std::string_view name, Position at) {
  const std::string lower = lower_ascii(name);
  if (const auto type = window_message(lower)) {
    add_key({plain_message(*type)});
    return true;
  }
  for (const KeyPart& part : kKeyParts) {
    if (lower.starts_with(part.name)) {
      // Cut from the name as written, not from the lower-case copy, because the case of a single
      // character counts: {down:F} holds Shift, {down:f} does not.
      const std::string_view rest = name.substr(part.name.size());
      if (part.part == Part::kCharacter) return parse_character(rest, name, at);
      std::optional<KeyPress> press = parse_press(rest);
      // The whole name is then tried as a key, fails there too, and the error quotes it in full.
      if (!press) break;
      add_key(part_of(messages_of(*press), part.part));
      return true;
    }
  }
  if (const auto press = parse_press(name)) {
    add_key(messages_of(*press));
    return true;
  }
  return fail(at, "unknown key name {" + cp1252_to_utf8(name) + "}");
}

bool ScriptParser::parse_character(std::string_view rest, std::string_view name, Position at) {
  if (rest.size() != 1 || is_control(static_cast<uint8_t>(rest[0]))) {
    return fail(at, "{char:x} needs one character: {" + cp1252_to_utf8(name) + "}");
  }
  add_key({char_message(static_cast<uint8_t>(rest[0]), 0)});
  return true;
}

// Everything the script delivers goes through here, window messages included, so {+N} can delay
// {close} as well. The delay is cleared at once and counts for one key.
void ScriptParser::add_key(std::vector<Message> messages) {
  keys_.push_back({pending_delay_, std::move(messages)});
  pending_delay_.reset();
}

bool ScriptParser::fail(Position at, std::string text) {
  error_ = {at.line, at.column, std::move(text)};
  return false;
}

}  // namespace

bool parse_key_script(std::string_view utf8, std::vector<ScriptedKey>& keys,
                      KeyScriptError& error) {
  // Removed before the conversion, so that the first real character is at column 1. A shorter text
  // only gives a shorter substr, which does not match.
  if (utf8.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    utf8.remove_prefix(kByteOrderMark.size());
  }
  // Converted first, so that every character is one byte and a column is
  // a byte offset.
  const std::string text = utf8_to_cp1252(utf8);
  return ScriptParser(text).parse(keys, error);
}

bool load_key_script(const std::string& path, std::vector<ScriptedKey>& keys,
                     KeyScriptError& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = {0, 0, std::string("cannot open the key script: ") + std::strerror(errno)};
    return false;
  }
  std::string bytes;
  std::array<char, 4096> buffer;
  // The last read usually fills part of the buffer and fails, yet its bytes count: a file of 5000
  // bytes gives 4096, then 904 from a failed read, then 0, which ends the loop.
  while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0) {
    bytes.append(buffer.data(), static_cast<size_t>(in.gcount()));
  }
  // Reaching the end of the file sets the eof and fail bits but not bad, which is left for a real
  // read error.
  if (in.bad()) {
    error = {0, 0, "cannot read the key script"};
    return false;
  }
  return parse_key_script(bytes, keys, error);
}

}  // namespace zorave::platform
