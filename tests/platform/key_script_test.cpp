// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/virtual/key_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace zorave::platform {
namespace {

// Writes the keys compactly: one key per group, groups joined by " ; ".
// D/S/U are KeyDown/SysKeyDown/KeyUp with their key code (#n for the sign
// key of character n), C is a Char with its character code, X is Close,
// F and B are the focus gained and lost;
// ":sca" lists Shift, Ctrl and Alt; "+N " starts a delayed key.
std::string describe(const std::vector<ScriptedKey>& keys) {
  std::string out;
  for (const ScriptedKey& k : keys) {
    if (!out.empty()) out += " ; ";
    // A delay of zero is not the same as no delay: "{+0}" is shown as "+0 ", while a key without a
    // delay gets no prefix.
    if (k.delay_ms) out.append("+").append(std::to_string(*k.delay_ms)).append(" ");
    std::string group;
    for (const Message& m : k.messages) {
      if (!group.empty()) group += " ";
      switch (m.type) {
        case MessageType::KeyDown:
          group += "D";
          break;
        case MessageType::SysKeyDown:
          group += "S";
          break;
        case MessageType::KeyUp:
          group += "U";
          break;
        case MessageType::Char:
          group += "C";
          break;
        case MessageType::Close:
          group += "X";
          break;
        case MessageType::FocusGained:
          group += "F";
          break;
        case MessageType::FocusLost:
          group += "B";
          break;
        // A message of an unexpected type shows as "?" and so fails the comparison instead of
        // vanishing from the text.
        default:
          group += "?";
          break;
      }
      // These messages are shown by their letter alone, without a code or modifiers.
      if (m.type == MessageType::Close || m.type == MessageType::FocusGained ||
          m.type == MessageType::FocusLost) {
        continue;
      }
      // Keys known just by their character have the code kSignKey plus that character, so "!" (33)
      // is shown as #33. A Char already holds the character itself and is printed as it is.
      const bool sign = m.type != MessageType::Char && m.code >= key::kSignKey;
      group += sign ? std::string("#").append(std::to_string(m.code - key::kSignKey))
                    : std::to_string(m.code);
      // The letters come in a fixed order whatever the script says, so {Alt+Ctrl+F10} and
      // {Ctrl+Alt+F10} both give ":ca".
      if (m.modifiers != 0) {
        group += ":";
        if (m.has(kShift)) group += "s";
        if (m.has(kCtrl)) group += "c";
        if (m.has(kAlt)) group += "a";
      }
    }
    out += group;
  }
  return out;
}

struct Case {
  std::string script;
  std::string keys;
};

TEST(KeyScript, ScriptsBecomeTheMessagesOfAWindowSystem) {
  // Where Ctrl yields a control character, it is the key's character less 64: C is 67 and gives 3,
  // "[" is 91 and gives 27. Ctrl with a digit or "-" gives no Char at all. Line ends and a leading
  // byte order mark type nothing, and "{down:...}" carries the Char while "{up:...}" has the key
  // release alone.
  const std::vector<Case> cases = {
      // Characters type themselves, upper-case letters with Shift.
      {"a", "D65 C97 U65"},
      {"A", "D65:s C65:s U65:s"},
      {"5 !", "D53 C53 U53 ; D32 C32 U32 ; D#33 C33 U#33"},
      {"\xC3\xA3", "D#227 C227 U#227"},  // UTF-8 a with tilde
      {"\t", "D9 C9 U9"},
      {"{{}", "D#123 C123 U#123 ; D#125 C125 U#125"},
      {"\xEF\xBB\xBF"
       "a",
       "D65 C97 U65"},
      {"a\r\nb\nc\rd", "D65 C97 U65 ; D66 C98 U66 ; D67 C99 U67 ; D68 C100 U68"},
      // Named keys with a character keep it under Ctrl.
      {"{Enter}{Esc}{Tab}{Backspace}{Space}",
       "D13 C13 U13 ; D27 C27 U27 ; D9 C9 U9 ; D8 C8 U8 ; D32 C32 U32"},
      {"{Ctrl+Enter}{Ctrl+Backspace}", "D13:c C13:c U13:c ; D8:c C8:c U8:c"},
      {"{enter}{ESC}{pGuP}", "D13 C13 U13 ; D27 C27 U27 ; D33 U33"},
      {"{Insert}{Delete}{Home}{End}{PgUp}{PgDn}",
       "D45 U45 ; D46 U46 ; D36 U36 ; D35 U35 ; D33 U33 ; D34 U34"},
      {"{Up}{Down}{Left}{Right}{Break}", "D38 U38 ; D40 U40 ; D37 U37 ; D39 U39 ; D3 U3"},
      {"{F1}{f12}{Ctrl+Break}", "D112 U112 ; D123 U123 ; D3:c U3:c"},
      // Ctrl with character keys.
      {"{Ctrl+C}{ctrl+c}{Ctrl+Shift+z}",
       "D67:c C3:c U67:c ; D67:c C3:c U67:c ; D90:sc C26:sc U90:sc"},
      {"{Ctrl+[}{Ctrl+\\}{Ctrl+]}",
       "D#91:c C27:c U#91:c ; D#92:c C28:c U#92:c ; D#93:c C29:c U#93:c"},
      {"{Ctrl+1}{Ctrl+-}{Ctrl+Space}", "D49:c U49:c ; D#45:c U#45:c ; D32:c C32:c U32:c"},
      // Single-character keys are case-sensitive; Shift makes letters upper case.
      {"{c}{C}{Shift+a}{Shift+Right}",
       "D67 C99 U67 ; D67:s C67:s U67:s ; D65:s C65:s U65:s ; D39:s U39:s"},
      {"{}}{+}{Ctrl+}}{Ctrl++}",
       "D#125 C125 U#125 ; D#43 C43 U#43 ; D#125:c U#125:c ; D#43:c U#43:c"},
      // Alt alone makes system keys without a character; F10 is one too.
      {"{Alt+F}{alt+f}{Alt+Enter}", "S70:a U70:a ; S70:a U70:a ; S13:a U13:a"},
      {"{Alt+\xC3\xA7}", "S#231:a U#231:a"},
      {"{F10}{Shift+F10}{Ctrl+F10}{Alt+F10}",
       "S121 U121 ; S121:s U121:s ; S121:c U121:c ; S121:a U121:a"},
      {"{Ctrl+Alt+F9}{Alt+Ctrl+F10}{alt+CTRL+x}",
       "D120:ca U120:ca ; D121:ca U121:ca ; D88:ca U88:ca"},
      // Halves of a key press, characters alone, the focus.
      {"{down:f}{down:d}{up:f}{UP:d}{down:F}", "D70 C102 ; D68 C100 ; U70 ; U68 ; D70:s C70:s"},
      {"{down:Space}{up:space}", "D32 C32 ; U32"},
      {"{down:Ctrl+Alt+F11}{up:Ctrl+Alt+F11}{down:Alt+x}{up:Ctrl+F}",
       "D122:ca ; U122:ca ; S88:a ; U70:c"},
      {"{char:x}{char:\xC3\xA9}", "C120 ; C233"},
      {"{focus}{BLUR}{+20}{focus}", "F ; B ; +20 F"},
      // Closing and delays.
      {"{close}{CLOSE}", "X ; X"},
      {"{+250}{F1}", "+250 D112 U112"},
      {"a{+0}\nb{+500}{close}", "D65 C97 U65 ; +0 D66 C98 U66 ; +500 X"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // A new list for each script, so keys from one case cannot show up in the next.
    std::vector<ScriptedKey> keys;
    KeyScriptError error;
    EXPECT_TRUE(parse_key_script(c.script, keys, error)) << c.script << ": " << error.text;
    EXPECT_EQ(describe(keys), c.keys) << c.script;
  }
}

struct ErrorCase {
  std::string script;
  // Lines and columns count from 1. Columns count characters, not bytes: two letters of two bytes
  // each before {F13} put it at column 3, not 5.
  size_t line;
  size_t column;
  std::string text;
};

TEST(KeyScript, BadScriptsAreRefusedWithThePlace) {
  // The place is where the refused group opens, not where the trouble inside it lies. A group
  // cannot run over a line end, so "{Enter" before a newline is unclosed even with a "}" on the
  // next line. Of two delays in a row the first is blamed, as it has no key after it.
  const std::vector<ErrorCase> cases = {
      {"{Foo}", 1, 1, "unknown key name {Foo}"},
      {"ab\r\ncd{Ctrl+Nada}", 2, 3, "unknown key name {Ctrl+Nada}"},
      {"\xC3\xA3\xC3\xA3{F13}", 1, 3, "unknown key name {F13}"},
      {"{}", 1, 1, "unknown key name {}"},
      {"{Ctrl+}x", 1, 1, "unknown key name {Ctrl+}"},
      {"{Ctrl+close}", 1, 1, "unknown key name {Ctrl+close}"},
      {"{Ctrl+ab}", 1, 1, "unknown key name {Ctrl+ab}"},
      {"{Alt+\xC3\xA7\xC3\xA7}", 1, 1, "unknown key name {Alt+\xC3\xA7\xC3\xA7}"},
      {"ab{Enter", 1, 3, "unclosed {"},
      {"x\n{Enter\n}", 2, 1, "unclosed {"},
      {"{+abc}a", 1, 1, "{+N} needs a number: {+abc}"},
      {"{+99999999999}a", 1, 1, "{+N} is too large: {+99999999999}"},
      {"a{+5}", 1, 2, "{+N} must be followed by a key"},
      {"{+5}\n{+6}a", 1, 1, "{+N} must be followed by a key"},
      {"a\x01", 1, 2, "control character 0x01 cannot be typed; name the key in braces"},
      {"{down:Nada}", 1, 1, "unknown key name {down:Nada}"},
      {"x{up:}", 1, 2, "unknown key name {up:}"},
      {"{char:ab}", 1, 1, "{char:x} needs one character: {char:ab}"},
      {"{Ctrl+focus}", 1, 1, "unknown key name {Ctrl+focus}"},
  };
  for (const ErrorCase& c : cases) {
    // The list starts with one entry so that a refused script can be seen to leave it alone; with
    // an empty list, clearing it would go unnoticed.
    std::vector<ScriptedKey> keys(1);
    KeyScriptError error;
    EXPECT_FALSE(parse_key_script(c.script, keys, error)) << c.script;
    EXPECT_EQ(error.line, c.line) << c.script;
    EXPECT_EQ(error.column, c.column) << c.script;
    EXPECT_EQ(error.text, c.text) << c.script;
    EXPECT_EQ(keys.size(), 1u) << c.script << ": keys were changed";
  }
}

TEST(KeyScript, LoadsAFileAndRefusesOneThatCannotBeRead) {
  testing::TempDir dir;
  std::vector<ScriptedKey> keys;
  KeyScriptError error;
  // The line end after {Enter} adds no key, so Enter is pressed once. The letter with the tilde is
  // two bytes in the file but one key.
  ASSERT_TRUE(load_key_script(dir.write("teclas.txt", "n\xC3\xA3o{Enter}\r\n"), keys, error))
      << error.text;
  EXPECT_EQ(describe(keys), "D78 C110 U78 ; D#227 C227 U#227 ; D79 C111 U79 ; D13 C13 U13");

  // The two paths fail differently: the first does not exist, while Linux lets a directory be
  // opened for reading and refuses the read itself.
  for (const std::string& path : {dir / "nada.txt", dir.make_directory("pasta")}) {
    // Cleared each time, so that the text checked below comes from this call and not from the path
    // before.
    error = {};
    EXPECT_FALSE(load_key_script(path, keys, error)) << path;
    // Lines count from 1, so 0 says that the error has no place in a script: the file itself could
    // not be read.
    EXPECT_EQ(error.line, 0u) << path;
    EXPECT_FALSE(error.text.empty()) << path;
  }
}

}  // namespace
}  // namespace zorave::platform
