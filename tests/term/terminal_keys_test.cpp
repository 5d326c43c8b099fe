// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal's bytes, as xterm, the VT220 and the Linux console send them,
// and the key messages they become.
#include "platform/term/terminal_keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/virtual/virtual_events.h"

namespace zorave::platform {
namespace {

// The parts of a queued message that the tests compare. The defaulted equality checks all three
// fields, so a right code with a stray modifier fails. `code` holds a key code for the two
// key-down types and a character for Char.
struct Key {
  MessageType type;
  uint32_t code;
  uint8_t modifiers = 0;
  bool operator==(const Key&) const = default;
};

// Lets gtest print the keys when a comparison fails; it finds this operator because it stands in
// the namespace of Key.
std::ostream& operator<<(std::ostream& out, const Key& key) {
  const char* type = key.type == MessageType::KeyDown      ? "KeyDown"
                     : key.type == MessageType::SysKeyDown ? "SysKeyDown"
                     : key.type == MessageType::Char       ? "Char"
                                                           : "other";
  // Without the cast to int the uint8_t would be written as a raw character, mostly an invisible
  // one.
  return out << type << "(" << key.code << ", " << int(key.modifiers) << ")";
}

Key down(uint16_t code, uint8_t modifiers = 0) {
  return {MessageType::KeyDown, code, modifiers};
}
Key system(uint16_t code, uint8_t modifiers = 0) {
  return {MessageType::SysKeyDown, code, modifiers};
}
Key typed(uint32_t code, uint8_t modifiers = 0) {
  return {MessageType::Char, code, modifiers};
}
// Takes capitals from 'A' to 'Z': letter('C') is kLetterA + 2. A small letter would land 32 codes
// further on, at some other key.
uint16_t letter(char c) {
  return static_cast<uint16_t>(key::kLetterA + (c - 'A'));
}
uint16_t digit(int d) {
  return static_cast<uint16_t>(key::kDigit0 + d);
}
uint16_t f(int n) {
  return key::function_key(n);
}

// `awaiting_more` is the decoder's answer after the last read and before any timeout, while `keys`
// also holds what the timeout brought out.
struct Decoded {
  std::vector<Key> keys;
  bool awaiting_more = false;
};

// Feeds the reads one after the other, then lets the escape timeout pass
// when `expire` is set.
Decoded decode(const std::vector<std::string>& reads, bool expire = false) {
  // Each call builds its own clock, queue and decoder, so a sequence left unfinished by one case
  // cannot leak into the next.
  VirtualClock clock({2000, 1, 1, 6, 0, 0, 0, 0});
  VirtualEvents events(clock);
  TerminalKeyDecoder decoder(events);
  // Each string stands for one read from the terminal, so where the strings are divided is part of
  // what is tested.
  for (const std::string& bytes : reads) decoder.feed(bytes);
  Decoded decoded;
  // Asked before expire(), which settles a pending escape and would hide that the decoder was
  // waiting.
  decoded.awaiting_more = decoder.awaiting_more();
  if (expire) decoder.expire();
  Message message;
  while (events.peek(message))
    decoded.keys.push_back({message.type, message.code, message.modifiers});
  return decoded;
}

// `terminal` is a label for the failure message; the decoder is not told which terminal sent the
// bytes.
struct Case {
  const char* terminal;
  std::string bytes;
  std::vector<Key> keys;
};

// Feeds each case as a single read with no timeout, so a case must be complete in itself: a lone
// escape at its end would still be held back. The failure message leaves out the first byte,
// mostly an escape, so that printing it does not send the sequence to the developer's own
// terminal.
void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(decode({c.bytes}).keys, c.keys) << c.terminal << ": " << c.bytes.substr(1);
  }
}

// The same key arrives in several spellings and must give one code: Home comes as ESC [ H, ESC O
// H, and the numbers 1 and 7 before a tilde.
TEST(TerminalKeys, CursorAndEditingKeys) {
  check({
      {"xterm", "\x1b[A", {down(key::kUp)}},
      {"xterm", "\x1b[B", {down(key::kDown)}},
      {"xterm", "\x1b[C", {down(key::kRight)}},
      {"xterm", "\x1b[D", {down(key::kLeft)}},
      {"xterm", "\x1b[H", {down(key::kHome)}},
      {"xterm", "\x1b[F", {down(key::kEnd)}},
      {"xterm application mode", "\x1bOA", {down(key::kUp)}},
      {"xterm application mode", "\x1bOH", {down(key::kHome)}},
      {"xterm application mode", "\x1bOF", {down(key::kEnd)}},
      {"xterm", "\x1b[2~", {down(key::kInsert)}},
      {"xterm", "\x1b[3~", {down(key::kDelete)}},
      {"xterm", "\x1b[5~", {down(key::kPageUp)}},
      {"xterm", "\x1b[6~", {down(key::kPageDown)}},
      {"VT220 Find", "\x1b[1~", {down(key::kHome)}},
      {"VT220 Select", "\x1b[4~", {down(key::kEnd)}},
      {"Linux console", "\x1b[1~", {down(key::kHome)}},
      {"Linux console", "\x1b[4~", {down(key::kEnd)}},
      {"rxvt", "\x1b[7~", {down(key::kHome)}},
      {"rxvt", "\x1b[8~", {down(key::kEnd)}},
  });
}

// The numbers before the tilde have gaps, 16 and 22 being unused: F5 is 15 but F6 is 17, and F10
// is 21 but F11 is 23. In the Linux console's F1 to F5 the second bracket belongs to the sequence;
// ending there would type the letter after it as text.
TEST(TerminalKeys, FunctionKeys) {
  check({
      {"xterm", "\x1bOP", {down(f(1))}},
      {"xterm", "\x1bOQ", {down(f(2))}},
      {"xterm", "\x1bOR", {down(f(3))}},
      {"xterm", "\x1bOS", {down(f(4))}},
      {"xterm", "\x1b[15~", {down(f(5))}},
      {"xterm", "\x1b[17~", {down(f(6))}},
      {"xterm", "\x1b[18~", {down(f(7))}},
      {"xterm", "\x1b[19~", {down(f(8))}},
      {"xterm", "\x1b[20~", {down(f(9))}},
      // F10 is a system key, as in a desktop window.
      {"xterm", "\x1b[21~", {system(f(10))}},
      {"xterm", "\x1b[23~", {down(f(11))}},
      {"xterm", "\x1b[24~", {down(f(12))}},
      {"VT220 PF1", "\x1bOP", {down(f(1))}},
      {"VT220", "\x1b[11~", {down(f(1))}},
      {"VT220", "\x1b[14~", {down(f(4))}},
      {"Linux console", "\x1b[[A", {down(f(1))}},
      {"Linux console", "\x1b[[B", {down(f(2))}},
      {"Linux console", "\x1b[[C", {down(f(3))}},
      {"Linux console", "\x1b[[D", {down(f(4))}},
      {"Linux console", "\x1b[[E", {down(f(5))}},
      {"Linux console", "\x1b[17~", {down(f(6))}},
      {"Linux console", "\x1b[24~", {down(f(12))}},
  });
}

// xterm sends the modifiers as 1 plus a sum of Shift 1, Alt 2, Ctrl 4 and Meta 8. So 7 is 1 + 2 +
// 4, Ctrl+Alt, and 9 is Meta, which counts as Alt here. Alt without Ctrl makes a system key; with
// Ctrl the key comes as a plain KeyDown.
TEST(TerminalKeys, ModifiersOfXterm) {
  check({
      {"xterm Ctrl+F1", "\x1b[1;5P", {down(f(1), kCtrl)}},
      {"xterm Shift+F1", "\x1b[1;2P", {down(f(1), kShift)}},
      {"old xterm Ctrl+F1", "\x1bO5P", {down(f(1), kCtrl)}},
      {"xterm Ctrl+F5", "\x1b[15;5~", {down(f(5), kCtrl)}},
      {"xterm Ctrl+F12", "\x1b[24;5~", {down(f(12), kCtrl)}},
      {"xterm Ctrl+Alt+F11", "\x1b[23;7~", {down(f(11), kCtrl | kAlt)}},
      {"xterm Ctrl+Alt+F12", "\x1b[24;7~", {down(f(12), kCtrl | kAlt)}},
      {"xterm Alt+F4", "\x1b[1;3S", {system(f(4), kAlt)}},
      {"xterm Ctrl+Right", "\x1b[1;5C", {down(key::kRight, kCtrl)}},
      {"xterm Shift+Left", "\x1b[1;2D", {down(key::kLeft, kShift)}},
      {"xterm Ctrl+Shift+Up", "\x1b[1;6A", {down(key::kUp, kCtrl | kShift)}},
      {"xterm Alt+Right", "\x1b[1;3C", {system(key::kRight, kAlt)}},
      {"xterm Meta+Up", "\x1b[1;9A", {system(key::kUp, kAlt)}},
      {"xterm Ctrl+Home", "\x1b[1;5H", {down(key::kHome, kCtrl)}},
      {"xterm Shift+Insert", "\x1b[2;2~", {down(key::kInsert, kShift)}},
      {"xterm Ctrl+Insert", "\x1b[2;5~", {down(key::kInsert, kCtrl)}},
      {"xterm Ctrl+PageUp", "\x1b[5;5~", {down(key::kPageUp, kCtrl)}},
      {"xterm Shift+Delete", "\x1b[3;2~", {down(key::kDelete, kShift)}},
      {"rxvt Alt+Up", "\x1b\x1b[A", {system(key::kUp, kAlt)}},
      // The second combinations of Ctrl+Alt with F9, F11 and F12 come as
      // those keys.
      {"xterm Shift+Alt+F9", "\x1b[20;4~", {down(f(9), kCtrl | kAlt)}},
      {"xterm Shift+Alt+F11", "\x1b[23;4~", {down(f(11), kCtrl | kAlt)}},
      {"xterm Shift+Alt+F12", "\x1b[24;4~", {down(f(12), kCtrl | kAlt)}},
      {"xterm Shift+Alt+F8", "\x1b[19;4~", {system(f(8), kShift | kAlt)}},
  });
}

// Plain characters give a Char alone, while Enter, Tab, Backspace and Ctrl+letter give a KeyDown
// first. A carriage return and line feed together are one Enter. Characters become Windows-1252
// codes: the euro's three bytes give the single code 0x80. One with no such code gives one
// kUntypable however many bytes it had, and a stray byte passes as itself. The null byte needs the
// string constructor, since a literal would end at it.
TEST(TerminalKeys, TextAndControlKeys) {
  check({
      {"text", "ab", {typed('a'), typed('b')}},
      {"Enter", "\r", {down(key::kEnter), typed(13)}},
      {"Enter from a pipe",
       "a\r\nb\n",
       {typed('a'), down(key::kEnter), typed(13), typed('b'), down(key::kEnter), typed(13)}},
      {"Tab", "\t", {down(key::kTab), typed(9)}},
      {"Backspace", "\x7f", {down(key::kBackspace), typed(8)}},
      {"Backspace as ^H", "\x08", {down(key::kBackspace), typed(8)}},
      {"Ctrl+C", "\x03", {down(letter('C'), kCtrl), typed(3, kCtrl)}},
      {"Ctrl+A", "\x01", {down(letter('A'), kCtrl), typed(1, kCtrl)}},
      {"Ctrl+Z", "\x1a", {down(letter('Z'), kCtrl), typed(26, kCtrl)}},
      {"Ctrl+\\", "\x1c", {typed(28, kCtrl)}},
      {"Ctrl+] is Ctrl+Break", "\x1d", {down(key::kBreak, kCtrl)}},
      {"Ctrl+^", "\x1e", {typed(30, kCtrl)}},
      {"Ctrl+Space", std::string(1, '\0'), {}},
      {"UTF-8",
       "Reuni\xc3\xa3o",
       {typed('R'), typed('e'), typed('u'), typed('n'), typed('i'), typed(0xE3), typed('o')}},
      {"the euro sign", "\xe2\x82\xac", {typed(0x80)}},
      {"a character outside Windows-1252", "\xe2\x98\x83!", {typed(kUntypable), typed('!')}},
      {"an emoji", "\xf0\x9f\x98\x80", {typed(kUntypable)}},
      {"a byte that is no UTF-8", "\xff", {typed(0xFF)}},
  });
}

// No Char follows the KeyDown, so the letter is not also typed as text. Alt with a character that
// is neither letter nor digit is swallowed whole, both bytes of the cedilla included. Some
// literals are split because a hex escape takes in every hex digit after it: "\x1b" followed
// directly by "a" or "1" would be read as one number.
TEST(TerminalKeys, AltWithLettersAndDigitsGivesTheCtrlAltKeyDown) {
  constexpr uint8_t kCtrlAlt = kCtrl | kAlt;
  check({
      {"Alt+a",
       "\x1b"
       "a",
       {down(letter('A'), kCtrlAlt)}},
      {"Alt+z", "\x1bz", {down(letter('Z'), kCtrlAlt)}},
      {"Alt+Shift+q", "\x1bQ", {down(letter('Q'), kCtrlAlt | kShift)}},
      {"Alt+1",
       "\x1b"
       "1",
       {down(digit(1), kCtrlAlt)}},
      {"Alt+0",
       "\x1b"
       "0",
       {down(digit(0), kCtrlAlt)}},
      {"Ctrl+Alt+a", "\x1b\x01", {down(letter('A'), kCtrlAlt)}},
      {"Alt+Enter", "\x1b\r", {system(key::kEnter, kAlt)}},
      {"Alt+Backspace", "\x1b\x7f", {system(key::kBackspace, kAlt)}},
      {"Alt+full stop", "\x1b.x", {typed('x')}},
      {"Alt+c cedilla", "\x1b\xc3\xa7x", {typed('x')}},
  });
}

// The x after most sequences shows where decoding resumes: a tail left over would appear as extra
// characters before it, and dropping too much would lose it. A control byte inside a sequence ends
// it and still counts as a key.
TEST(TerminalKeys, UnknownSequencesAreDroppedWhole) {
  check({
      {"VT220 F13", "\x1b[25~x", {typed('x')}},
      {"unknown number", "\x1b[99~x", {typed('x')}},
      {"SGR mouse report", "\x1b[<0;10;5Mx", {typed('x')}},
      {"device attributes answer", "\x1b[?1;2cx", {typed('x')}},
      {"bracketed paste mark", "\x1b[200~x", {typed('x')}},
      {"keypad begin", "\x1b[E", {}},
      {"SS3 of no key", "\x1bOzx", {typed('x')}},
      {"Linux console past F5", "\x1b[[Zx", {typed('x')}},
      {"cut by a control byte", "\x1b[1;\r", {down(key::kEnter), typed(13)}},
      {"too long to be a key", "\x1b[" + std::string(100, '1') + "~x", {typed('x')}},
  });
  // The overlong sequence is spread over three reads, so the decoder must remember that it is
  // discarding. The A ends the sequence and is dropped with it, leaving the x.
  EXPECT_EQ(decode({"\x1b[" + std::string(50, '1'), std::string(50, '2'), "Ax"}).keys,
            std::vector<Key>{typed('x')});
}

TEST(TerminalKeys, SequencesSplitAcrossReadsWaitForTheirEnd) {
  EXPECT_EQ(decode({"\x1b", "[A"}).keys, std::vector<Key>{down(key::kUp)});
  EXPECT_EQ(decode({"\x1b[1;", "5C"}).keys, std::vector<Key>{down(key::kRight, kCtrl)});
  EXPECT_EQ(decode({"\x1b[2", "4~y"}).keys, (std::vector<Key>{down(f(12)), typed('y')}));
  // The ã is cut between its two bytes. Five letters come before it, so it is the key at index 5,
  // and at() throws if the halves were lost.
  EXPECT_EQ(decode({"Reuni\xc3", "\xa3o"}).keys.at(5), typed(0xE3));
}

TEST(TerminalKeys, AnEscapeByteAloneIsTheEscapeKeyOnceTheTimeoutPasses) {
  // The x is delivered at once; just the escape is held, as it may begin a sequence.
  const Decoded waiting = decode({"x\x1b"});
  EXPECT_TRUE(waiting.awaiting_more);
  EXPECT_EQ(waiting.keys, std::vector<Key>{typed('x')});
  const std::vector<Key> escape = {down(key::kEscape), typed(27)};
  EXPECT_EQ(decode({"\x1b"}, true).keys, escape);
  // Two escapes also begin rxvt's Alt+Up, so neither can be reported before the timeout; then each
  // becomes a full Escape key.
  EXPECT_EQ(decode({"\x1b\x1b"}, true).keys,
            (std::vector<Key>{escape[0], escape[1], escape[0], escape[1]}));
  // Cut short by the timeout: a sequence's start is dropped; ESC O is Alt
  // with a capital O.
  EXPECT_EQ(decode({"\x1b["}, true).keys, std::vector<Key>{});
  EXPECT_EQ(decode({"\x1b[1;5"}, true).keys, std::vector<Key>{});
  EXPECT_EQ(decode({"\x1bO"}, true).keys,
            std::vector<Key>{down(letter('O'), kCtrl | kAlt | kShift)});
  // The final letter completes the sequence, so no timeout is needed.
  EXPECT_FALSE(decode({"\x1b[A"}).awaiting_more);
}

}  // namespace
}  // namespace zorave::platform
