// SPDX-License-Identifier: GPL-3.0-or-later
// Key scripts: UTF-8 text files that type keys into the program as a user
// would. Every character types itself; line ends in the file are ignored.
// Braces name a key, with any of the prefixes Ctrl+, Shift+ and Alt+:
//   {Enter} {Esc} {Tab} {Backspace} {Space} {Insert} {Delete} {Home} {End}
//   {PgUp} {PgDn} {Up} {Down} {Left} {Right} {F1}..{F12} {Break}
//   {x}     a single character key, as in {Ctrl+C} or {Ctrl+\}
//   {{      types a left brace (a "}" outside braces types itself)
//   {close} asks the window to close
//   {focus} {blur}  the window gains or loses the keyboard focus
//   {down:K}  only the key-down of key K (any name above, prefixes included,
//             as in {down:f}, {down:Space} or {down:Ctrl+Alt+F11}), with the
//             character it types; the key stays held until {up:K}. As
//             elsewhere, {down:F} is the same key typed with Shift
//   {up:K}    only the key-up of key K, as in {up:f}
//   {char:x}  only the character message of x, with no key behind it
//   {+N}    delivers the next key N virtual milliseconds after the one before
//           it, instead of when the program waits for input with nothing due
// Names are matched without regard to case, except that a single-character
// key is that very character. A script names the keys pressed: the keyboard
// that types it delivers a second combination (such as {Shift+Alt+F9}) as
// the key it stands for, as on the desktop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/events.h"

namespace zorave::platform {

struct ScriptedKey {
  std::optional<uint32_t> delay_ms;  // set by a preceding {+N}
  std::vector<Message> messages;     // what the keyboard and window deliver, in order
};

// Where and why a script was refused. `line` and `column` are 1-based and
// count characters; both are 0 when the file as a whole could not be read.
// `text` is English and in UTF-8, like the script it quotes.
struct KeyScriptError {
  size_t line = 0;
  size_t column = 0;
  std::string text;
};

// Parses a whole script into `keys` (replacing what was there). On an error
// returns false, fills `error` and leaves `keys` as it was.
bool parse_key_script(std::string_view utf8, std::vector<ScriptedKey>& keys, KeyScriptError& error);

// Reads and parses the file at `path` (UTF-8, as given on the command line);
// a file that cannot be read is an error.
bool load_key_script(const std::string& path, std::vector<ScriptedKey>& keys,
                     KeyScriptError& error);

}  // namespace zorave::platform
