// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/console_window.h"

#include <gtest/gtest.h>

#include "tests/console/virtual_console.h"

namespace zorave::console {
namespace {

using platform::Message;
using platform::MessageType;
using platform::Rect;
using platform::Rgb;

// Expected colours, by palette number: 0 is black, 1 blue, 4 red, 14 yellow and 15 white. In an
// attribute byte the high half is the background and the low half the text, so 0x1E is yellow on
// blue and the default 0x0F white on black.
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kYellow{255, 255, 0};
// The virtual desktop's default font: 13 x 28 pixels; frames of 4, caption 19.
constexpr int kCellWidth = 13;
constexpr int kCellHeight = 28;

// Only queues the message. Nothing reacts until the console pumps, so a test can line up several
// messages and then handle them in one message_pump() call.
void post(VirtualConsole& v, MessageType type, int x = 0, int y = 0) {
  Message message;
  message.type = type;
  message.x = x;
  message.y = y;
  v.platform().events().post(message);
}

TEST(ConsoleWindow, CreatedLazilyFromTheSettings) {
  VirtualConsole v("", "[VIDEO]\nFONTE=Courier\n");
  v.console().go_to_position(5, 3);
  // Moving the cursor is not enough to create the window; the first write is.
  EXPECT_FALSE(v.window().created());
  v.console().write("x");
  ASSERT_TRUE(v.window().created());
  EXPECT_EQ(v.window().font_request(), (platform::FontRequest{"Courier", 13, 28, 0}));
  // The cursor kept its place; the buffer was blanked.
  EXPECT_EQ(v.window().char_at(4, 2), 'x');
  EXPECT_EQ(v.console().current_column(), 6);
  // Shown maximized: the text grid's size plus the frame, top-left.
  EXPECT_EQ(v.window().shown(), platform::ShowMode::kMaximized);
  // 80 columns of 13 pixels would need 1040, more than the 1024 of the screen, so the width is
  // held to 1024. The 25 rows of 28 fit and give 700. The frame adds 4 on each side.
  EXPECT_EQ(v.window().largest_size(), (platform::Size{1024 + 8, 19 + 700 + 8}));
  EXPECT_EQ(v.window().smallest_size(), (platform::Size{16 * 13 + 8, 4 * 28 + 19 + 8}));
  EXPECT_EQ(v.window().window_rect(), (Rect{0, 0, 1032, 727}));
}

TEST(ConsoleWindow, PlacementSetting) {
  // NAO leaves the window maximized just as SIM does; of these three values only SS turns it off.
  for (const auto& [value, maximized] :
       std::vector<std::pair<std::string, bool>>{{"SIM", true}, {"NAO", true}, {"SS", false}}) {
    VirtualConsole v("", "[VIDEO]\nCANTOTELA=" + value + "\n");
    // Asking for a key creates the window too. Many tests here use it to get a window with nothing
    // written in it.
    v.console().key_available();
    EXPECT_EQ(v.window().shown() == platform::ShowMode::kMaximized, maximized) << value;
    if (!maximized) {
      // Normally shown at the system's place, with the size made from the font.
      EXPECT_EQ(v.window().window_rect().width(), 8 + 80 * 13) << value;
      EXPECT_EQ(v.window().window_rect().height(), 8 + 25 * 28 + 19) << value;
    }
  }
}

TEST(ConsoleWindow, TitleIsTheProgramPathAndTellsTheEnd) {
  // 100 characters, longer than the 79 that the title keeps.
  const std::string path = "/" + std::string(99, 'p');
  VirtualConsole v("", "", path);
  v.console().key_available();
  EXPECT_EQ(v.window().title(), path.substr(0, 79));
  post(v, MessageType::Quit);
  // end_code() runs the callable and gives the code the program ended with: 255 after a Quit
  // message, 0 after close_console() in the next test.
  EXPECT_EQ(v.end_code([&] { v.console().message_pump(); }), 255);
  EXPECT_EQ(v.window().title(), "Programa terminado");
  // Ending this way also turns break checking off, after which Ctrl+Break no longer asks for the
  // program's end.
  EXPECT_FALSE(v.console().keyboard().break_checking());
}

TEST(ConsoleWindow, ClosingLeavesTheTitleAlone) {
  VirtualConsole v;
  v.console().key_available();
  EXPECT_EQ(v.end_code([&] { v.console().close_console(); }), 0);
  // The window is gone here, yet the virtual one still answers with the last title it was given,
  // so the next check can tell that no end message replaced the program path.
  EXPECT_FALSE(v.window().created());
  EXPECT_EQ(v.window().title(), "/usr/local/bin/remalot");
}

TEST(ConsoleWindow, CellsAreDrawnInPaletteColoursThroughTheMap) {
  // The map sends colour 0 to palette entry 4 and leaves 1 as it is. The attribute starts as 0x0E,
  // so its background 0 is drawn red and its text 14 yellow.
  VirtualConsole v("", "[VIDEO]\nTABCORES=4,1\nCORFUNDO=0\nCORLETRA=14\n");
  v.console().write("a");
  EXPECT_EQ(v.window().text_colour_at(0, 0), kYellow);
  EXPECT_EQ(v.window().background_at(0, 0), kRed);  // colour 0 shows as red
  // A cell that was never written has the starting attribute too, so the whole window is red.
  EXPECT_EQ(v.window().background_at(70, 20), kRed);
  v.console().set_background_colour(1);
  // The attribute keeps the number as the program gave it; the map is applied only when a cell is
  // drawn.
  EXPECT_EQ(v.console().screen().text_attribute(), 0x1E);
  v.console().write("b");
  EXPECT_EQ(v.window().background_at(1, 0), kBlue);
  // The console counts from 1 and takes the row first, while the window counts from 0 and takes
  // the column first. This (1, 2) is therefore the cell of the "b" checked just above as (1, 0).
  EXPECT_EQ(v.console().attribute_at(1, 2), 0x1E);
}

TEST(ConsoleWindow, FixedColoursIgnoreTheBackground) {
  VirtualConsole v("", "[VIDEO]\nCORESFIXAS=sim\n");
  v.console().key_available();
  // With fixed colours the request is dropped, and the attribute stays at white on black.
  v.console().set_background_colour(4);
  EXPECT_EQ(v.console().screen().text_attribute(), 0x0F);
  VirtualConsole free("", "[VIDEO]\nCORESFIXAS=N\n");
  free.console().key_available();
  free.console().set_background_colour(20);  // only the low four bits count
  EXPECT_EQ(free.console().screen().text_attribute(), 0x4F);
}

TEST(ConsoleWindow, OutputDrawsOnlyTheTouchedRuns) {
  VirtualConsole v;
  v.console().key_available();
  v.window().record_runs(true);
  // Creating the window draws it as well. Clearing the records here leaves only what the writes
  // below cause.
  v.window().clear_records();
  v.console().go_to_position(3, 2);
  v.console().write("ab");
  v.console().set_background_colour(1);
  v.console().write("cd");
  // Each write gives one run, since the colour changed between them. The first starts at column 3
  // of row 2, which is pixel 26, 28.
  ASSERT_EQ(v.window().drawn_runs().size(), 2u);
  const auto& first = v.window().drawn_runs()[0];
  EXPECT_EQ(first.chars, "ab");
  EXPECT_EQ(first.x, 2 * kCellWidth);
  EXPECT_EQ(first.y, kCellHeight);
  EXPECT_EQ(first.text, kWhite);
  EXPECT_EQ(first.background, kBlack);
  EXPECT_EQ(v.window().drawn_runs()[1].chars, "cd");
  EXPECT_EQ(v.window().drawn_runs()[1].background, kBlue);
  // Rewriting over two attributes draws one run for each.
  v.window().clear_records();
  v.console().go_to_position(1, 2);
  // The carriage return draws nothing, and the five new characters all take the current attribute
  // whatever the cells held before, so they make a single run.
  v.console().write("\r12345");
  ASSERT_EQ(v.window().drawn_runs().size(), 1u);
  EXPECT_EQ(v.window().drawn_runs()[0].chars, "12345");
  // Output is drawn at once and asks for no repainting of the window.
  EXPECT_TRUE(v.window().painted_areas().empty());
  // Clearing to the end of the line draws from the cursor on.
  v.window().clear_records();
  v.console().clear_to_end_of_line();
  ASSERT_EQ(v.window().drawn_runs().size(), 1u);
  // The cursor stands in column 6, so 80 - 5 = 75 cells are blanked, and it does not move.
  EXPECT_EQ(v.window().drawn_runs()[0].chars, std::string(75, ' '));
  EXPECT_EQ(v.console().current_column(), 6);
}

TEST(ConsoleWindow, PaintingDrawsTheCellsUnderTheUpdateRectangle) {
  VirtualConsole v;
  v.console().write("0123456789");
  v.window().record_runs(true);
  v.window().clear_records();
  // The rectangle covers pixels 27 to 63 across and 5 to 28 down, its right and bottom edges being
  // outside it. Every cell it touches is drawn whole: 27 / 13 = 2 to 63 / 13 = 4, and rows 0 and
  // 1.
  v.window().invalidate(Rect{2 * kCellWidth + 1, 5, 5 * kCellWidth - 1, kCellHeight + 1});
  // Invalidating only marks the area; the drawing happens when the paint message is pumped.
  v.console().message_pump();
  ASSERT_EQ(v.window().drawn_runs().size(), 2u);  // columns 3 to 5 of rows 1 and 2
  EXPECT_EQ(v.window().drawn_runs()[0].chars, "234");
  EXPECT_EQ(v.window().drawn_runs()[1].y, kCellHeight);
  EXPECT_EQ(v.window().char_at(2, 0), '2');
}

// Fills the screen and writes one line more, so that it scrolls.
void scroll_once(Console& console) {
  // The 25th line has no line break, so it fills the last row without scrolling. The single break
  // written after the loop is what scrolls.
  for (int k = 1; k <= 25; ++k)
    console.write("linha " + std::to_string(k) + (k < 25 ? "\r\n" : ""));
  // Set before the scroll, so that the blank row coming in at the bottom is red and can be told
  // from the black rows above it.
  console.set_background_colour(4);
  console.write("\r\n");
}

TEST(ConsoleWindow, ScrollingCopiesPixelsOnlyWhenTheSettingAndTheWindowAllow) {
  struct Case {
    std::string settings;
    bool active;
    int screen_height;
    bool pixel_copy;
  };
  // Copying pixels needs three things at once: LENTO turned on, an active window, and more than 32
  // pixels between the window's bottom edge and the screen's. With the edge at 727, a height of
  // 760 leaves 33 and passes, while 759 leaves 32 and fails.
  const Case cases[] = {
      {"", true, 768, false},
      {"[VIDEO]\nLENTO=S\n", true, 768, true},  // bottom edge 727: 41 pixels above
      {"[VIDEO]\nLENTO=s\n", false, 768, false},
      {"[VIDEO]\nLENTO=S\n", true, 759, false},  // 32 pixels above
      {"[VIDEO]\nLENTO=S\n", true, 760, true},
  };
  for (const Case& c : cases) {
    VirtualConsole v("", c.settings);
    v.console().key_available();
    // The desktop changes after the window was made, so the window keeps its place and only the
    // gap below it differs from case to case.
    platform::DesktopMetrics desktop = v.window().desktop();
    desktop.screen.height = c.screen_height;
    v.window().set_desktop(desktop);
    v.window().set_active(c.active);
    v.window().clear_records();
    scroll_once(v.console());
    const std::string label = c.settings + " " + std::to_string(c.screen_height);
    // The two ways exclude each other: one pixel copy with no painted area, or one painted area
    // with no copy.
    EXPECT_EQ(v.window().pixel_scrolls(), c.pixel_copy ? 1 : 0) << label;
    EXPECT_EQ(v.window().painted_areas().size(), c.pixel_copy ? 0u : 1u) << label;
    // Either way the window shows the scrolled screen, the new row in the
    // current background.
    EXPECT_EQ(v.window().char_at(6, 0), '2') << label;
    EXPECT_EQ(v.window().char_at(7, 23), '5') << label;
    EXPECT_EQ(v.window().char_at(0, 24), ' ') << label;
    EXPECT_EQ(v.window().background_at(40, 24), kRed) << label;
  }
}

TEST(ConsoleWindow, CaretShowsOnlyWhileAKeyIsAwaitedWithTheFocus) {
  // The focus is lost at 100 and comes back at 200, and the key arrives at 300.
  VirtualConsole v("{+100}{blur}{+100}{focus}{+100}x");
  v.console().write("ab");
  std::vector<std::optional<Rect>> seen;
  for (uint64_t at : {50, 150, 250}) {
    // These run while read_key() below is waiting, one inside each of the three spans. They must
    // be scheduled first, since read_key() does not return before the key comes.
    v.platform().clock().schedule_at(at, [&] { seen.push_back(v.window().caret()); });
  }
  EXPECT_EQ(v.console().read_key(), 'x');
  // Under the cursor's cell: one cell wide, 2 pixels high, at the ascent.
  const Rect bar{2 * kCellWidth, 22, 3 * kCellWidth, 24};
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], bar);
  EXPECT_EQ(seen[1], std::nullopt);
  EXPECT_EQ(seen[2], bar);
  // Once the key has been read, the caret is taken away.
  EXPECT_EQ(v.window().caret(), std::nullopt);
}

TEST(ConsoleWindow, MagnifierFollowsTheMouse) {
  VirtualConsole v("", "[VIDEO]\nAMPLIF=4\n");
  v.console().write("texto");
  // Pressing the button starts the magnifier and gives the first view; the move gives the second.
  // The second press, sent while it is already on, adds none.
  post(v, MessageType::RightButtonDown, 100, 50);
  post(v, MessageType::MouseMove, 200, 2);
  post(v, MessageType::RightButtonDown, 300, 300);  // already magnifying
  v.console().message_pump();
  EXPECT_TRUE(v.window().magnifying());
  // The window was made 1048 x 727: a quarter of that, keeping the mouse's
  // point where it is.
  const std::vector<Rect> views = {{75, 38, 75 + 262, 38 + 181}, {150, 2, 150 + 262, 2 + 181}};
  // Each view starts at the mouse's position less a quarter of it, truncated: 100 - 25 = 75 and 50
  // - 12 = 38, then 200 - 50 = 150 and 2 - 0 = 2. Its size is 1048 / 4 = 262 by 727 / 4 = 181.
  EXPECT_EQ(v.window().magnified_views(), views);
  v.window().clear_records();
  post(v, MessageType::RightButtonUp);
  // After the release a move is no longer followed, so no view is recorded for it.
  post(v, MessageType::MouseMove, 10, 10);
  v.console().message_pump();
  EXPECT_FALSE(v.window().magnifying());
  EXPECT_TRUE(v.window().magnified_views().empty());
  ASSERT_EQ(v.window().painted_areas().size(), 1u);  // the whole window again
  EXPECT_EQ(v.window().char_at(4, 0), 'o');
}

TEST(ConsoleWindow, ClipboardCopyAndPaste) {
  VirtualConsole v;
  // The length is given because a view built from the literal alone would end at the zero byte.
  // The copy has to stop there by itself.
  v.console().copy_text_to_clipboard(std::string_view("n\xE3o\0resto", 9));
  EXPECT_EQ(v.window().clipboard(), std::optional<std::string>("n\xE3o"));
  std::string buffer = "antes";
  // The size counts a closing zero, so at most one character less is pasted: none for 1, two for
  // 3. A size of 0 leaves the buffer as it was.
  v.console().paste_text_from_clipboard(buffer, 1);
  EXPECT_EQ(buffer, "");
  v.console().paste_text_from_clipboard(buffer, 3);
  EXPECT_EQ(buffer, "n\xE3");
  v.console().paste_text_from_clipboard(buffer, 100);
  EXPECT_EQ(buffer, "n\xE3o");
  buffer = "antes";
  v.console().paste_text_from_clipboard(buffer, 0);
  EXPECT_EQ(buffer, "antes");
  v.window().set_clipboard_available(false);
  // A clipboard that cannot be opened changes nothing: the buffer keeps its text here, and the
  // copy that follows is lost.
  v.console().paste_text_from_clipboard(buffer, 10);
  EXPECT_EQ(buffer, "antes");
  v.console().copy_text_to_clipboard("outro");
  v.window().set_clipboard_available(true);
  EXPECT_EQ(v.window().clipboard(), std::optional<std::string>("n\xE3o"));
  // A clipboard that opens but holds no text is another matter: the buffer is emptied.
  v.window().set_clipboard(std::nullopt);
  v.console().paste_text_from_clipboard(buffer, 10);
  EXPECT_EQ(buffer, "");
}

TEST(ConsoleWindow, BellBeeps) {
  VirtualConsole v;
  // The literal is split because "b" is a hexadecimal digit and would otherwise become part of the
  // \x07 escape.
  v.console().write(
      "a\x07"
      "b");
  EXPECT_EQ(v.window().beeps(), 1);
  // The bell takes no cell, so the two letters stand side by side.
  EXPECT_EQ(v.window().dump_text().substr(0, 3), "ab\n");
}

TEST(ConsoleWindow, AMissingFontStillGivesAWindow) {
  VirtualConsole v("", "[VIDEO]\nFONTE=Nenhuma\nLARGURALETRA=20\n");
  // Must come before the first write, since that is when the window is created and its font
  // requested.
  v.window().set_missing_font("Nenhuma");
  v.console().write("ok");
  EXPECT_TRUE(v.window().created());
  EXPECT_EQ(v.window().char_at(1, 0), 'k');
  // The cells are 8 pixels wide, so the width of 20 in the settings has no effect once the font is
  // missing.
  EXPECT_EQ(v.window().largest_size().width, 8 * 80 + 8);  // the standard font's cells
}

TEST(ConsoleWindow, HugeCharacterSizesGiveAWindowOfSaneSize) {
  const struct {
    const char* sizes;
    int width;
  } cases[] = {
      {"LARGURALETRA=0x7fffffffffffffff\nALTURALETRA=99999999999999\n", 1024},
      {"LARGURALETRA=-2147483648\nALTURALETRA=-2147483648\n", -1024},
  };
  // The font request keeps the sign of the size, but the cells measure 1024 pixels either way, so
  // both cases expect the same window sizes.
  for (const auto& [sizes, width] : cases) {
    VirtualConsole v("", std::string("[VIDEO]\nCANTOTELA=SS\n") + sizes);
    v.console().write("ok");
    ASSERT_TRUE(v.window().created()) << sizes;
    EXPECT_EQ(v.window().font_request().width, width) << sizes;
    // The largest window: the screen, with the frame around it.
    EXPECT_EQ(v.window().largest_size(), (platform::Size{1024 + 8, 768 + 8})) << sizes;
    EXPECT_EQ(v.window().smallest_size(), (platform::Size{16 * 1024 + 8, 4 * 1024 + 19 + 8}))
        << sizes;
  }
}

}  // namespace
}  // namespace zorave::console
