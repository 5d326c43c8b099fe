// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the key-script reader: the input is the whole script. A
// script that is refused leaves the keys as they were and says where and
// why in valid UTF-8; one that is read gives only keys with messages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "platform/virtual/key_script.h"

namespace {

using namespace zorave::platform;

// Whether the text is well-formed UTF-8 (no overlong forms, no surrogates).
bool is_utf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    size_t length = 1;
    uint32_t minimum = 0;
    if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      minimum = 0x10000;
    } else if (lead >= 0xE0) {
      length = 3;
      minimum = 0x800;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      minimum = 0x80;
    } else if (lead >= 0x80) {
      return false;
    }
    if (lead >= 0xF5 || i + length > text.size()) return false;
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

void check_keys(const std::vector<ScriptedKey>& keys) {
  for (const ScriptedKey& key : keys) {
    if (key.messages.empty()) std::abort();
    for (const Message& message : key.messages) {
      if (message.modifiers > (kShift | kCtrl | kAlt)) std::abort();
      if (message.type == MessageType::Char && message.code > 0xFF) std::abort();
    }
  }
}

void check_refusal(const std::vector<ScriptedKey>& keys, const KeyScriptError& error,
                   std::string_view script) {
  if (keys.size() != 1 || keys[0].delay_ms != 7u) std::abort();
  if (error.text.empty() || !is_utf8(error.text)) std::abort();
  if (error.line == 0 || error.column == 0 || error.line > script.size() + 1) std::abort();
}

}  // namespace

const std::vector<std::string>& fuzz_seeds() {
  static const std::vector<std::string> seeds = {
      "",
      "lista.txt{Enter}carta.txt{Enter}Convite{Enter}",
      "{Ctrl+Alt+F9}{Shift+Right}{Ctrl+C}{Ctrl+\\}{{}{}}{Ctrl+}}\r\n{close}",
      "{down:f}{down:d}{up:f}{up:d}{char:x}{down:Ctrl+Alt+F11}{up:Space}",
      "{+250}{Esc}{+0}a{focus}{blur}{Break}{PgUp}{PgDn}{F12}\xC3\xA7\xE2\x82\xAC",
      "\xEF\xBB\xBF{+4294967296}{+x}{nada}{char:}{Ctrl+\xC3\xA9}{+5}",
      "abc\x01{",
  };
  return seeds;
}

// The script's delimiters, prefixes and names.
const std::vector<std::string>& fuzz_words() {
  static const std::vector<std::string> words = {
      "{",     "}",    "{{",       "\n",           "\r\n", "+",   "Ctrl+", "Shift+", "Alt+",
      "down:", "up:",  "char:",    "Enter",        "F1",   "F12", "Space", "close",  "{+100}",
      "{Esc}", "\xC3", "\xC3\xA3", "\xE2\x82\xAC", "\xFF", "9"};
  return words;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  // A key already there, which a refused script must leave alone.
  std::vector<ScriptedKey> keys(1);
  keys[0].delay_ms = 7;
  KeyScriptError error;
  if (parse_key_script(script, keys, error)) {
    check_keys(keys);
  } else {
    check_refusal(keys, error, script);
  }
  return 0;
}
