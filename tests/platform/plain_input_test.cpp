/*
 * Feeds raw terminal bytes to an InputDecoder and checks the messages it puts into a VirtualEvents
 * queue. The tests drain the queue with peek, which hands over one message at a time and returns
 * false when none is left. Character tests go through typed(), which keeps Char messages alone;
 * the key test checks type, code and modifiers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/plain/plain_terminal.h"
#include "platform/virtual/virtual_events.h"

namespace zorave::platform {
namespace {

// The characters the decoder typed, in order.
std::vector<uint32_t> typed(const std::vector<std::string>& reads, bool finish = false) {
  VirtualClock clock({2000, 1, 1, 6, 0, 0, 0, 0});
  VirtualEvents events(clock);
  InputDecoder decoder(events);
  for (const std::string& bytes : reads) decoder.feed(bytes);
  if (finish) decoder.finish();
  std::vector<uint32_t> characters;
  Message message;
  while (events.peek(message)) {
    if (message.type == MessageType::Char) characters.push_back(message.code);
  }
  return characters;
}

TEST(PlainInput, StandardInputBecomesCharacters) {
  struct Case {
    std::vector<std::string> reads;
    std::vector<uint32_t> characters;
  };
  // An escape that ends a read gives 27 at once, while \x1B[2 is held until the next read brings
  // 4~.
  const Case cases[] = {
      {{"ab\n"}, {'a', 'b', 13}},
      {{"a\r\nb\r"}, {'a', 13, 'b', 13}},
      {{"\x7F\x08"}, {8, 8}},
      {{"Reuni\xC3", "\xA3o"}, {'R', 'e', 'u', 'n', 'i', 0xE3, 'o'}},  // split across reads
      {{"\xE2\x82\xAC\xE2\x98\x83"}, {0x80, '?'}},      // the euro sign, and a snowman
      {{"\x1B[A\x1B[1;5C", "x\x1BOP\x1B"}, {'x', 27}},  // cursor and function keys dropped
      {{"\x1B[2", "4~y"}, {'y'}},
      {{"\xFF"}, {0xFF}},
  };
  for (const Case& c : cases) EXPECT_EQ(typed(c.reads), c.characters) << c.reads[0];
}

TEST(PlainInput, EndOfInputTypesWhatIsPending) {
  // The \xC3 could still begin a two-byte character, so it is held until finish types it as the
  // plain byte 0xC3.
  EXPECT_EQ(typed({"a\xC3"}, true), (std::vector<uint32_t>{'a', 0xC3}));
}

}  // namespace
}  // namespace zorave::platform

namespace zorave::platform {
namespace {

TEST(PlainInput, CursorAndFunctionKeysBecomeKeyDowns) {
  struct Case {
    const char* bytes;
    uint32_t key;
    uint8_t modifiers;
  };
  // The number after the semicolon carries the modifiers: 2 is Shift, 3 is Alt and 5 is Ctrl.
  const Case cases[] = {
      {"\x1b[A", key::kUp, 0},
      {"\x1b[1;5C", key::kRight, kCtrl},
      {"\x1b[1;2D", key::kLeft, kShift},
      {"\x1bOP", key::function_key(1), 0},
      {"\x1b[15~", key::function_key(5), 0},
      {"\x1b[24;5~", key::function_key(12), kCtrl},
      {"\x1b[3~", key::kDelete, 0},
      {"\x1b[2;3~", key::kInsert, kAlt},
  };
  for (const Case& c : cases) {
    VirtualClock clock({2000, 1, 1, 6, 0, 0, 0, 0});
    VirtualEvents events(clock);
    InputDecoder decoder(events);
    decoder.feed(c.bytes);
    Message message;
    ASSERT_TRUE(events.peek(message)) << c.bytes + 1;
    EXPECT_EQ(message.type, MessageType::KeyDown);
    EXPECT_EQ(message.code, c.key) << c.bytes + 1;
    EXPECT_EQ(message.modifiers, c.modifiers) << c.bytes + 1;
    // One sequence makes one message; none of its bytes may follow as a Char.
    EXPECT_FALSE(events.peek(message));
  }
}

}  // namespace
}  // namespace zorave::platform
