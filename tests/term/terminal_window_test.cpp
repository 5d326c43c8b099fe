// SPDX-License-Identifier: GPL-3.0-or-later
// The console grid on a terminal: what is sent for each drawing, the caret,
// the colours, and a terminal smaller than the grid.
#include "platform/term/terminal_window.h"

#include <gtest/gtest.h>

#include "platform/posix/posix_process.h"
#include "platform/virtual/virtual_events.h"

namespace zorave::platform {
namespace {

constexpr int kW = TerminalWindow::kCellWidth;
constexpr int kH = TerminalWindow::kCellHeight;
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kBlack{0, 0, 0};

class FakeTerminal : public TerminalDevice {
 public:
  void write(std::string_view bytes) override { written += bytes; }
  Size size() override { return terminal_size; }
  void enter_screen() override { written += "<enter>"; }
  void leave_screen() override { written += "<leave>"; }
  // What was written since the last call.
  std::string take() { return std::exchange(written, std::string()); }

  std::string written;
  Size terminal_size{80, 25};
};

struct Fixture {
  explicit Fixture(Size terminal_size = {80, 25}) {
    terminal.terminal_size = terminal_size;
    window.create("remalot", {80 * kW, 25 * kH});
  }
  VirtualClock clock{{2000, 1, 1, 6, 0, 0, 0, 0}};
  VirtualEvents events{clock};
  FakeTerminal terminal;
  TerminalClipboard clipboard{std::nullopt};
  TerminalWindow window{events, terminal, clipboard};
};

TEST(TerminalWindow, PaletteColoursBecomeTheNearestOfTheSixteen) {
  const std::pair<Rgb, int> cases[] = {
      {{0, 0, 0}, 30},       {{0, 0, 255}, 34},     {{0, 255, 0}, 32},     {{255, 0, 0}, 31},
      {{68, 34, 34}, 30},    {{192, 192, 192}, 37}, {{128, 128, 128}, 90}, {{255, 255, 0}, 93},
      {{255, 255, 255}, 97}, {{128, 255, 255}, 96},
  };
  for (const auto& [rgb, code] : cases) {
    EXPECT_EQ(nearest_terminal_colour(rgb), code) << int(rgb.red) << "," << int(rgb.green);
  }
}

TEST(TerminalWindow, CreatingEntersTheScreenWithTitleAndFocus) {
  Fixture f;
  const std::string start = f.terminal.take();
  EXPECT_EQ(start.rfind("<enter>\x1b]2;remalot\x07", 0), 0u) << start;
  Message message;
  ASSERT_TRUE(f.events.peek(message));
  EXPECT_EQ(message.type, MessageType::FocusGained);
  f.window.destroy();
  EXPECT_EQ(f.terminal.take(), "<leave>");
}

// The console names the window by its program's path (cut to 79
// characters); a screen reader would read all of it, so the terminal's
// title is the program's name.
TEST(TerminalWindow, TheTitleIsTheProgramsName) {
  const std::string path = running_program_path();
  const std::string name = path.substr(path.rfind('/') + 1);
  for (const std::string& title : {path, path.substr(0, path.size() - 2)}) {
    Fixture f;
    f.terminal.take();
    f.window.set_title(title);
    EXPECT_EQ(f.terminal.take(), "\x1b]2;" + name + "\x07") << title;
  }
  Fixture f;
  f.terminal.take();
  f.window.set_title("Programa terminado");
  EXPECT_EQ(f.terminal.take(), "\x1b]2;Programa terminado\x07");
}

TEST(TerminalWindow, OnlyTheDrawnRunIsSent) {
  Fixture f;
  f.terminal.take();
  f.window.draw_run(10 * kW, 2 * kH, "abc", kWhite, kBlue);
  EXPECT_EQ(f.terminal.take(), "\x1b[3;11H\x1b[97;44mabc");
  // Right after it, in the same colours: neither a move nor a colour.
  f.window.draw_run(13 * kW, 2 * kH, "d\xE3", kWhite, kBlue);
  EXPECT_EQ(f.terminal.take(), "d\xC3\xA3");
  // Control characters and undefined bytes would act on the terminal.
  f.window.draw_run(0, 0, "\x07\x81x", kBlack, kWhite);
  EXPECT_EQ(f.terminal.take(), "\x1b[1;1H\x1b[30;107m  x");
}

TEST(TerminalWindow, TheCaretIsTheTerminalCursor) {
  Fixture f;
  f.terminal.take();
  f.window.show_caret({5 * kW, 1 * kH + 12, 6 * kW, 1 * kH + 14});
  EXPECT_EQ(f.terminal.take(), "\x1b[2;6H\x1b[?25h");
  // Drawing elsewhere brings the cursor back to the caret.
  f.window.draw_run(0, 3 * kH, "x", kWhite, kBlack);
  EXPECT_EQ(f.terminal.take(), "\x1b[4;1Hx\x1b[2;6H");
  f.window.remove_caret();
  EXPECT_EQ(f.terminal.take(), "\x1b[?25l");
}

TEST(TerminalWindow, ScrollingAndPaintingRedrawFromTheGrid) {
  Fixture f;
  f.window.draw_run(0, 1 * kH, "second", kWhite, kBlack);
  f.window.scroll_up({0, 0, 80 * kW, 25 * kH}, kH);
  f.terminal.take();
  f.window.invalidate(Rect{0, 0, 80 * kW, kH});
  const Rect area = f.window.begin_paint();
  EXPECT_EQ(area, (Rect{0, 0, 80 * kW, kH}));
  f.window.fill(area, kBlack);
  EXPECT_EQ(f.terminal.take(), "");  // a paint shows as one, at its end
  f.window.draw_run(0, 0, "second", kWhite, kBlack);
  f.window.end_paint();
  EXPECT_NE(f.terminal.take().find("second"), std::string::npos);
}

TEST(TerminalWindow, ASmallTerminalShowsWhatFitsAndSaysSo) {
  Fixture f({60, 20});
  const std::string start = f.terminal.take();
  EXPECT_NE(start.find("\x1b[20;1H\x1b[0;7m" + terminal_size_message({60, 20})), std::string::npos);
  EXPECT_EQ(terminal_size_message({60, 20}), "Terminal de 60 x 20: a tela precisa de 80 x 25");
  f.window.draw_run(55 * kW, 18 * kH, "abcdefgh", kWhite, kBlack);
  EXPECT_EQ(f.terminal.take(), "\x1b[19;56H\x1b[97;40mabcde");
  // The message line and the rows below it are not drawn over.
  f.window.draw_run(0, 19 * kH, "hidden", kWhite, kBlack);
  f.window.draw_run(0, 24 * kH, "hidden", kWhite, kBlack);
  EXPECT_EQ(f.terminal.take(), "");

  f.terminal.terminal_size = {80, 25};
  f.window.resized();
  const std::string redrawn = f.terminal.take();
  EXPECT_EQ(redrawn.find("Terminal de"), std::string::npos);
  EXPECT_NE(redrawn.find("abcdefgh"), std::string::npos);
  EXPECT_NE(redrawn.find("\x1b[25;1H"), std::string::npos);
  EXPECT_NE(redrawn.find("hidden"), std::string::npos);
}

TEST(TerminalWindow, NoKeyUpEvents) {
  Fixture f;
  EXPECT_FALSE(f.window.reports_key_up());
}

}  // namespace
}  // namespace zorave::platform
