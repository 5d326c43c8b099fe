// SPDX-License-Identifier: GPL-3.0-or-later
// The console on a terminal: the terminal's bytes reach the key queue with
// the codes of the keyboard, and braille modes, which need key-up events,
// are refused with a word on standard error.
#include <gtest/gtest.h>

#include "config/configuration.h"
#include "console/console.h"
#include "platform/term/terminal_keys.h"
#include "platform/term/terminal_window.h"
#include "platform/virtual/virtual_platform.h"
#include "tests/support/temp_dir.h"

namespace zorave::console {
namespace {

class NullTerminal : public platform::TerminalDevice {
 public:
  void write(std::string_view) override {}
  platform::Size size() override { return {80, 25}; }
  void enter_screen() override {}
  void leave_screen() override {}
};

platform::VirtualOptions options_in(const testing::TempDir& directory,
                                    const std::string& settings) {
  directory.write(config::kSettingsFileName, settings);
  platform::VirtualOptions options;
  options.system_directory = directory.path();
  options.throw_at_end = true;
  options.start = platform::DateTime{2024, 5, 6, 1, 10, 0, 0, 0};
  return options;
}

// A console whose window is a terminal's; time, files and sound are the
// virtual platform's.
class TerminalConsole {
 public:
  explicit TerminalConsole(const std::string& settings = "")
      : virtual_(options_in(directory_, settings)),
        window_(virtual_.events(), terminal_, clipboard_),
        platform_(platform::with_service<platform::Window>(virtual_.platform(), window_)),
        console_(platform_),
        decoder_(virtual_.events()) {}

  Console& console() { return console_; }
  // The bytes of one read from the terminal, with the escape timeout
  // passed after them.
  void type(std::string_view bytes) {
    decoder_.feed(bytes);
    decoder_.expire();
  }
  // Every byte in the key queue until the typing is used up.
  std::vector<int> typed_bytes() {
    std::vector<int> bytes;
    try {
      for (;;) bytes.push_back(console_.read_key());
    } catch (const platform::ProgramEnded&) {
    }
    return bytes;
  }

 private:
  testing::TempDir directory_;
  platform::VirtualPlatform virtual_;
  NullTerminal terminal_;
  platform::TerminalClipboard clipboard_{std::nullopt};
  platform::TerminalWindow window_;
  platform::Platform platform_;
  Console console_;
  platform::TerminalKeyDecoder decoder_;
};

TEST(TerminalConsole, TerminalKeysGiveTheKeyboardsCodes) {
  struct Case {
    std::string bytes;
    std::vector<int> queued;
  };
  const Case cases[] = {
      {"\x1bOP\x1b[1;5P\x1b[1;2P", {0, 59, 0, 94, 0, 59}},     // F1, Ctrl+F1, Shift+F1
      {"\x1b[[A\x1b[[E\x1b[24;5~", {0, 59, 0, 63, 0, 105}},    // Linux F1, F5; Ctrl+F12
      {"\x1b[2;2~\x1b[2;5~\x1b[2~", {0, 254, 0, 255, 0, 82}},  // Shift/Ctrl+Insert, Insert
      {"\x1b[A\x1b[1;5D\x1b[1~\x1b[4~", {0, 72, 0, 115, 0, 71, 0, 79}},
      {"\x1b"
       "a\x1bx\x1b"
       "1\x1b"
       "0",
       {0, 30, 0, 45, 0, 120, 0, 129}},  // Alt+letter, Alt+digit
      {"\x03\r\x7f\t", {3, 13, 8, 9}},
      {"a\xc3\xa7\x1b", {97, 231, 27}},
      {"\x1b[99~\x1b[<0;1;1Mz", {'z'}},
      {"x\x1bOP\x1b[1;5P\x1b"
       "0\r",
       {'x', 0, 59, 0, 94, 0, 129, 13}},
  };
  for (const Case& c : cases) {
    TerminalConsole terminal;
    terminal.type(c.bytes);
    EXPECT_EQ(terminal.typed_bytes(), c.queued) << c.bytes.substr(1);
  }
}

TEST(TerminalConsole, BrailleModesAreRefusedOnceOnStandardError) {
  struct Case {
    std::string settings;
    std::string bytes;
  };
  const Case cases[] = {
      {"[BRAILLE]\nMODO=1\n", "\x1b[23;7~fd"},  // configured, then Ctrl+Alt+F11
      {"", "\x1b[23;7~\x1b[23;7~fd"},           // Ctrl+Alt+F11 twice
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    TerminalConsole terminal(c.settings);
    terminal.console().write_text("x");
    terminal.type(c.bytes);
    const std::vector<int> typed = terminal.typed_bytes();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(terminal.console().braille_mode(), 0) << c.settings;
    // The letters stay letters: no chord swallows them.
    EXPECT_EQ(typed, (std::vector<int>{'f', 'd'})) << c.settings;
    const std::string line = "braille modes are not available in a text terminal";
    const size_t first = said.find(line);
    EXPECT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find(line, first + 1), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace zorave::console
