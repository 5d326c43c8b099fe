// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/braille_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "console/line_editor.h"
#include "console/screen_review.h"
#include "platform/braille_events.h"
#include "platform/virtual/virtual_braille.h"
#include "platform/virtual/virtual_platform.h"
#include "tests/support/temp_dir.h"

namespace zorave::console {
namespace {

using platform::BrailleKey;
using Kind = BrailleKey::Kind;
using Shown = platform::VirtualBrailleDisplay::Shown;

// Dots as the display's keyboard sends them: "124" is dots 1, 2 and 4.
int dots(const std::string& numbers) {
  int bits = 0;
  for (char n : numbers) bits |= 1 << (n - '1');
  return bits;
}

// What the editor and the review ask to be heard; the error beep empties
// the key queue, as the talking services' one does.
struct Speech : EditorSpeech {
  explicit Speech(Console& on) : console(on) {}
  void play_character(uint8_t code) override {
    heard.push_back("char " + std::string(1, static_cast<char>(code)));
  }
  void play_prompt(std::string_view name) override {
    heard.push_back("prompt " + std::string(name));
  }
  void speak_text(std::string_view text) override { heard.push_back("speak " + std::string(text)); }
  void spell(std::string_view text) override { heard.push_back("spell " + std::string(text)); }
  void tick() override { heard.push_back("tick"); }
  void error_beep() override {
    heard.push_back("beep");
    console.key_queue().clear();
  }
  bool speech_busy() override { return false; }
  bool engine_active() override { return false; }
  void silence_speech() override {}
  uint8_t read_key_and_speak() override { return console.read_key(); }
  void change_speed(int) override {}
  void speak_current_time() override {}
  void speak_current_date() override {}
  void play_touch_tones(std::string_view) override {}
  void open_link_or_help(std::string_view) override {}
  void screen_review() override { review->screen_review(); }

  Console& console;
  ScreenReview* review = nullptr;
  std::vector<std::string> heard;
};

// The user's steps, one each time the program waits with nothing due;
// when they are used up the window is closed.
class Steps : public platform::IdleSource {
 public:
  explicit Steps(platform::EventQueue& events) : events_(events) {}
  void add(std::function<void()> step) { steps_.push_back(std::move(step)); }
  bool on_idle() override {
    if (next_ < steps_.size()) {
      steps_[next_++]();
    } else {
      platform::Message close;
      close.type = platform::MessageType::Close;
      events_.post(close);
    }
    return true;
  }

 private:
  platform::EventQueue& events_;
  std::vector<std::function<void()>> steps_;
  size_t next_ = 0;
};

// A console shown on a virtual display, with the line editor and the
// screen review on it, and the user's steps as the only input.
struct OnDisplay {
  explicit OnDisplay(int columns = platform::VirtualBrailleDisplay::kDefaultColumns)
      : platform_(options()), display(platform_.events(), columns) {
    platform_.events().set_idle_source(&steps);
    events.set_watcher(&view);
    display.connect();
    speech.review = &review;
  }
  ~OnDisplay() { events.set_watcher(nullptr); }

  platform::VirtualOptions options() {
    platform::VirtualOptions o;
    o.system_directory = directory.path();
    o.throw_at_end = true;
    o.start = platform::DateTime{2024, 5, 6, 1, 10, 0, 0, 0};
    return o;
  }

  // Steps of the user.
  void type(const std::string& text) {
    for (char c : text) {
      steps.add([this, c] { post_char(static_cast<uint8_t>(c)); });
    }
  }
  void post_char(uint8_t c) {
    platform::Message message;
    message.type = platform::MessageType::Char;
    message.code = c;
    platform_.events().post(message);
  }
  void key(uint16_t code, uint8_t modifiers = 0) {
    steps.add([this, code, modifiers] {
      platform::Message down;
      down.type = platform::MessageType::KeyDown;
      down.code = code;
      down.modifiers = modifiers;
      platform_.events().post(down);
    });
  }
  void press(BrailleKey pressed) {
    steps.add([this, pressed] { display.press(pressed); });
  }
  // Notes what the display shows at this step.
  void look() {
    steps.add([this] { looks.push_back(display.showing()); });
  }

  // Runs `body` until the steps are used up and the window closes.
  void run(const std::function<void()>& body) {
    try {
      body();
    } catch (const platform::ProgramEnded&) {
    }
  }

  static std::string cells(const std::string& text, size_t width = 40) {
    std::string padded = text;
    padded.resize(width, ' ');
    return padded;
  }

  testing::TempDir directory;
  platform::VirtualPlatform platform_;
  platform::VirtualBrailleDisplay display;
  platform::BrailleEvents events{platform_.platform().events, display};
  platform::Platform platform =
      platform::with_service<platform::EventQueue>(platform_.platform(), events);
  Console console{platform};
  Speech speech{console};
  LineEditor editor{console, speech};
  ScreenReview review{console, speech};
  BrailleView view{console, display, platform_.clock()};
  Steps steps{platform_.events()};
  std::vector<Shown> looks;
};

TEST(BrailleView, ThePromptAndTheTypedTextShowWithTheCursorBehind) {
  OnDisplay s;
  s.look();
  s.type("abc");
  s.look();
  s.type("\b");
  s.look();
  s.type("\r");
  std::string answer;
  s.run([&] {
    s.console.write("Nome do arquivo: ");
    answer = s.editor.read_a_line();
  });
  EXPECT_EQ(answer, "ab");
  ASSERT_EQ(s.looks.size(), 3u);
  EXPECT_EQ(s.looks[0], (Shown{OnDisplay::cells("Nome do arquivo: "), 17}));
  EXPECT_EQ(s.looks[1], (Shown{OnDisplay::cells("Nome do arquivo: abc"), 20}));
  EXPECT_EQ(s.looks[2], (Shown{OnDisplay::cells("Nome do arquivo: ab"), 19}));
  // Each change was shown once: nothing is sent again while nothing changes.
  for (size_t k = 1; k < s.display.history().size(); ++k) {
    EXPECT_NE(s.display.history()[k], s.display.history()[k - 1]);
  }
}

TEST(BrailleView, TheWindowFollowsTheCursorAndPansAlongTheLine) {
  OnDisplay s;
  const std::string prompt = "Assunto da carta que vai para cada pessoa: ";  // 43 characters
  s.look();
  s.press({Kind::kPanLeft, 0});
  s.look();
  s.press({Kind::kPanLeft, 0});  // at the start already
  s.look();
  s.press({Kind::kPanRight, 0});
  s.press({Kind::kPanRight, 0});  // past the end of the line: stays
  s.look();
  s.press({Kind::kPanLeft, 0});
  s.look();
  s.type("x");  // the cursor moves: the window is back on it
  s.look();
  s.type("\r");
  s.run([&] {
    s.console.write(prompt);
    s.editor.read_a_line();
  });
  ASSERT_EQ(prompt.size(), 43u);
  const std::string second = prompt.substr(40);
  ASSERT_EQ(s.looks.size(), 6u);
  EXPECT_EQ(s.looks[0], (Shown{OnDisplay::cells(second), 3}));
  EXPECT_EQ(s.looks[1], (Shown{prompt.substr(0, 40), -1}));
  EXPECT_EQ(s.looks[2], (Shown{prompt.substr(0, 40), -1}));
  EXPECT_EQ(s.looks[3], (Shown{OnDisplay::cells(second), 3}));
  EXPECT_EQ(s.looks[4], (Shown{prompt.substr(0, 40), -1}));
  EXPECT_EQ(s.looks[5], (Shown{OnDisplay::cells(second + "x"), 4}));
}

TEST(BrailleView, LineUpAndDownShowTheLinesAroundUntilTheCursorMoves) {
  OnDisplay s;
  s.press({Kind::kLineUp, 0});
  s.look();
  s.press({Kind::kLineUp, 0});  // row 1 is the top
  s.look();
  s.press({Kind::kLineDown, 0});
  s.look();
  s.press({Kind::kLineUp, 0});
  s.type("a");
  s.look();
  s.type("\r");
  s.run([&] {
    s.console.write("Nome do arquivo com a lista de pessoas\r\n");
    s.editor.read_a_line();
  });
  ASSERT_EQ(s.looks.size(), 4u);
  EXPECT_EQ(s.looks[0], (Shown{OnDisplay::cells("Nome do arquivo com a lista de pessoas"), -1}));
  EXPECT_EQ(s.looks[1], s.looks[0]);
  EXPECT_EQ(s.looks[2], (Shown{OnDisplay::cells(""), 0}));
  EXPECT_EQ(s.looks[3], (Shown{OnDisplay::cells("a"), 1}));
}

TEST(BrailleView, ARoutingKeyMovesTheEditorsCursorWithTheArrowKeysFeedback) {
  OnDisplay s;
  s.type("abcdef");
  s.press({Kind::kRoute, 2});
  s.look();
  s.press({Kind::kRoute, 5});
  s.look();
  s.type("X\r");
  std::string answer;
  s.run([&] { answer = s.editor.read_a_line(); });
  ASSERT_EQ(s.looks.size(), 2u);
  EXPECT_EQ(s.looks[0].cursor, 2);
  EXPECT_EQ(s.looks[1].cursor, 5);
  EXPECT_EQ(answer, "abcdeXf");
  // Left speaks the character reached, Right the one passed.
  const std::vector<std::string> moves(s.speech.heard.begin() + 6, s.speech.heard.end() - 1);
  EXPECT_EQ(moves, (std::vector<std::string>{"char f", "char e", "char d", "char c", "char c",
                                             "char d", "char e"}));
}

TEST(BrailleView, ALongRouteIsFedAsTheQueueEmptiesAndStopsWhereTheFieldEnds) {
  OnDisplay wide(80);
  wide.type(std::string(70, 'a'));
  wide.press({Kind::kRoute, 0});  // 70 moves: more than the key queue holds
  wide.look();
  wide.type("\r");
  std::string answer;
  wide.run([&] { answer = wide.editor.read_a_line(); });
  ASSERT_EQ(wide.looks.size(), 1u);
  EXPECT_EQ(wide.looks[0].cursor, 0);

  // Past the end of a field of ten, the editor refuses with one beep and
  // the route is given up.
  OnDisplay s;
  s.type("0123456789");
  s.press({Kind::kRoute, 20});
  s.look();
  s.type("\r");
  std::string text;
  s.run([&] { s.editor.edit_field(text, 1, 1, true, 10, 10); });
  ASSERT_EQ(s.looks.size(), 1u);
  EXPECT_EQ(s.looks[0].cursor, 10);
  EXPECT_EQ(std::count(s.speech.heard.begin(), s.speech.heard.end(), "beep"), 1);
}

TEST(BrailleView, ARoutingKeyMovesTheReviewCursorDuringScreenReview) {
  OnDisplay s;
  s.type("abc");
  s.key(platform::key::function_key(9), platform::kCtrl | platform::kAlt);
  s.press({Kind::kRoute, 0});
  s.look();
  s.type("\x1b");  // leaves the review
  s.look();
  s.press({Kind::kRoute, 1});  // the editor's cursor again
  s.look();
  s.type("\r");
  s.run([&] {
    s.console.write("Nome: ");
    s.editor.read_a_line();
  });
  ASSERT_EQ(s.looks.size(), 3u);
  EXPECT_EQ(s.looks[0].cursor, 0);  // the review cursor on column 1
  EXPECT_EQ(s.looks[1].cursor, 9);  // back after abc
  EXPECT_EQ(s.looks[2].cursor, 6);  // the prompt is no part of the field
  // Moving the review cursor left speaks each character reached.
  const auto first_n = std::find(s.speech.heard.begin(), s.speech.heard.end(), "char N");
  EXPECT_NE(first_n, s.speech.heard.end());
}

TEST(BrailleView, TheBrailleKeyboardTypesTheConsolesCells) {
  struct Case {
    int dots;
    uint8_t typed;
  };
  const Case cases[] = {
      {dots("12"), 'b'},
      {dots("12") | dots("7"), 'B'},
      {dots("12346"), 231},              // ç
      {dots("12346") | dots("7"), 199},  // Ç
      {dots("3456"), '#'},               // no number mode on the display
      {dots("2"), ','},
      {BrailleKey::kSpaceBar, ' '},
      {dots("12") | BrailleKey::kSpaceBar, 2},    // Ctrl+B
      {dots("134") | BrailleKey::kSpaceBar, 13},  // Ctrl+M: Enter
  };
  for (const Case& c : cases) {
    OnDisplay s;
    s.press({Kind::kDots, c.dots});
    std::vector<int> bytes;
    s.run([&] {
      for (;;) bytes.push_back(s.console.read_key());
    });
    EXPECT_EQ(bytes, std::vector<int>{c.typed}) << c.dots;
  }
}

// A wait that goes on while keys are queued (a sound that plays to its
// end) waits for its message as it does without a display.
TEST(BrailleView, AWaitWithKeysQueuedStillWaitsForItsMessage) {
  OnDisplay s;
  s.console.key_queue().push('a');
  s.platform_.clock().schedule_after(100, [&s] {
    platform::Message done;
    done.type = platform::MessageType::WaveDone;
    s.platform_.events().post(done);
  });
  const uint64_t start = s.platform_.clock().elapsed_ms();
  s.platform.events.wait();
  EXPECT_EQ(s.platform_.clock().elapsed_ms(), start + 100);
  platform::Message next;
  ASSERT_TRUE(s.platform.events.peek(next));
  EXPECT_EQ(next.type, platform::MessageType::WaveDone);
}

TEST(BrailleView, ADisplayThatWentAwayIsTriedAgainEveryFiveSecondsAndShownAnew) {
  OnDisplay s;
  s.console.write("um");
  s.console.message_pump();
  EXPECT_EQ(s.display.showing(), (Shown{OnDisplay::cells("um"), 2}));
  const int attempts = s.display.connection_attempts();
  s.display.set_present(false);
  s.console.write(" dois");  // the write fails: the display is gone
  s.console.message_pump();
  EXPECT_FALSE(s.display.connected());
  s.display.set_present(true);
  s.console.pumped_delay(4000);
  EXPECT_FALSE(s.display.connected());
  EXPECT_EQ(s.display.connection_attempts(), attempts);
  s.console.pumped_delay(1000);
  EXPECT_TRUE(s.display.connected());
  EXPECT_EQ(s.display.connection_attempts(), attempts + 1);
  EXPECT_EQ(s.display.showing(), (Shown{OnDisplay::cells("um dois"), 7}));
  // Still away at the next attempt: the one after is five seconds later.
  s.display.set_present(false);
  s.console.write("!");
  s.console.pumped_delay(5000);
  s.console.pumped_delay(4999);
  EXPECT_EQ(s.display.connection_attempts(), attempts + 2);
  s.console.pumped_delay(1);
  EXPECT_EQ(s.display.connection_attempts(), attempts + 3);
}

}  // namespace
}  // namespace zorave::console
