// SPDX-License-Identifier: GPL-3.0-or-later
// The message box over the terminal: where it is drawn, how its text is
// wrapped, which keys dismiss it and what happens to the other messages.
#include "platform/term/terminal_message_box.h"

#include <gtest/gtest.h>

#include "platform/virtual/virtual_events.h"

namespace zorave::platform {
namespace {

// The tests queue their messages before they call show, because the box takes its input from the
// same VirtualEvents queue and returns once it meets a dismissing key or a quit. The fixture joins
// that queue to a terminal that records its bytes and to a console window of 80 by 25 cells. After
// show returns, a test looks either at the recorded bytes or at the messages still in the queue.
class RecordingTerminal : public TerminalDevice {
 public:
  void write(std::string_view bytes) override { written += bytes; }
  Size size() override { return {80, 25}; }
  void enter_screen() override {}
  void leave_screen() override {}
  std::string written;
};

Message key_down(uint16_t code) {
  Message m;
  m.type = MessageType::KeyDown;
  m.code = code;
  return m;
}

Message typed(uint32_t code) {
  Message m;
  m.type = MessageType::Char;
  m.code = code;
  return m;
}

Message of_type(MessageType type) {
  Message m;
  m.type = type;
  return m;
}

struct Fixture {
  Fixture() {
    window.create("remalot", {80 * TerminalWindow::kCellWidth, 25 * TerminalWindow::kCellHeight});
    Message focus;
    // Creating the window queues a focus message, which would otherwise turn up among the messages
    // that waiting() hands to a test.
    while (events.peek(focus)) {
    }
    terminal.written.clear();
  }
  // Takes the messages out in queue order, so a second call finds nothing.
  std::vector<Message> waiting() {
    std::vector<Message> out;
    Message m;
    while (events.peek(m)) out.push_back(m);
    return out;
  }
  // The order of these members matters: each is built from ones above it, and they are destroyed
  // from the bottom up.
  VirtualClock clock{{2000, 1, 1, 6, 0, 0, 0, 0}};
  VirtualEvents events{clock};
  RecordingTerminal terminal;
  TerminalClipboard clipboard{std::nullopt};
  TerminalWindow window{events, terminal, clipboard};
  TerminalMessageBox box{events, terminal, window};
};

// In the third case no blank comes within 5 columns, so the word is cut after every fifth letter,
// and the leftover "kl" shares a line with "mn" (2 + 1 + 2 = 5). A line end at the close of the
// text gives one more empty line, and empty text still gives one line.
TEST(TerminalMessageBox, TextIsWrappedAtBlanksAndItsOwnLineEnds) {
  const struct {
    std::string text;
    size_t width;
    std::vector<std::string> lines;
  } cases[] = {
      {"curto", 10, {"curto"}},
      {"uma frase que passa", 10, {"uma frase", "que passa"}},
      {"abcdefghijkl mn", 5, {"abcde", "fghij", "kl mn"}},
      {"linha um\r\nlinha dois\n", 20, {"linha um", "linha dois", ""}},
      {"", 10, {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(wrap_message_text(c.text, c.width), c.lines) << c.text;
}

TEST(TerminalMessageBox, DrawnCenteredAndFramedThenTheScreenIsRedrawn) {
  Fixture f;
  f.events.post(key_down(key::kEnter));
  f.box.show(
      "Pros\xF3"
      "dia",
      "fonema errado");
  const std::string& out = f.terminal.written;
  // 13 columns of text inside a frame of 4 more: the box is 17 wide at
  // column 31; 5 rows high at row 10.
  const size_t top = out.find(
      "\x1b[11;32H\xE2\x94\x8C Pros\xC3\xB3"
      "dia \xE2\x94\x80");
  // The escape counts from 1, so row 10 and column 31 appear as 11;32. The title's single byte F3
  // goes out as the UTF-8 pair C3 B3.
  ASSERT_NE(top, std::string::npos) << out;
  EXPECT_NE(out.find("\x1b[12;32H\xE2\x94\x82 fonema errado \xE2\x94\x82", top), std::string::npos);
  // OK leaves 11 of the 13 columns free, 5 before it and 6 after; the frame's own blanks make that
  // 6 and 7.
  EXPECT_NE(out.find("\x1b[14;32H\xE2\x94\x82      OK       \xE2\x94\x82", top), std::string::npos);
  EXPECT_NE(out.find("\x1b[15;32H\xE2\x94\x94", top), std::string::npos);
  // Then the console's screen comes back.
  EXPECT_NE(out.find("\x1b[2J", top), std::string::npos);
}

TEST(TerminalMessageBox, OnlyEnterOrEscapeDismissAndOtherMessagesWait) {
  for (uint16_t dismiss : {key::kEnter, key::kEscape}) {
    Fixture f;
    Message done = of_type(MessageType::WaveDone);
    done.param1 = 3;
    // Enter and Escape each come as a key and then as a character, 13 or 27. The box has to take
    // that character as well, or the program would read it as input of its own.
    for (const Message& m : {key_down(key::kLetterA), typed('a'), done, key_down(dismiss),
                             typed(dismiss == key::kEnter ? 13 : 27), typed('b')}) {
      f.events.post(m);
    }
    f.box.show("", "texto");
    const std::vector<Message> left = f.waiting();
    ASSERT_EQ(left.size(), 2u) << dismiss;
    // The key and the 'a' from before the dismissal are gone, while the wave message is kept with
    // its parameter and still comes before the later 'b'.
    EXPECT_EQ(left[0].type, MessageType::WaveDone);
    EXPECT_EQ(left[0].param1, 3u);
    EXPECT_EQ(left[1].type, MessageType::Char);
    EXPECT_EQ(left[1].code, 'b');
  }
}

// No dismissing key is queued, so the quit alone ends show. It has to stay in the queue for the
// program's own loop to see it.
TEST(TerminalMessageBox, AQuitEndsTheBoxAndReachesTheProgram) {
  Fixture f;
  f.events.post(key_down(key::kLetterA));
  f.events.post(of_type(MessageType::Quit));
  f.box.show("", "texto");
  const std::vector<Message> left = f.waiting();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].type, MessageType::Quit);
}

}  // namespace
}  // namespace zorave::platform
