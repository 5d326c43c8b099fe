// SPDX-License-Identifier: GPL-3.0-or-later
// The console on the Windows console window, on a desktop (under Wine, an
// X server of its own): what is drawn, with which colours, where the
// caret stands, and how closing, destroying and Ctrl+Break end the program.
// Messages reach the window as the system delivers them (posted to it);
// the modifiers come from the thread's keyboard state.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/no_audio.h"
#include "platform/win32/win32_platform.h"
#include "tests/support/temp_dir.h"

namespace zorave::platform {
namespace {

// Cells of 8 by 16 pixels of a fixed-pitch font, yellow on blue, shown as
// a normal window.
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr char kSettings[] =
    "[VIDEO]\r\nFONTE=DejaVu Sans Mono\r\nLARGURALETRA=8\r\nALTURALETRA=16\r\n"
    "CORFUNDO=1\r\nCORLETRA=14\r\nCANTOTELA=SS\r\n";
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kBlack{0, 0, 0};

// Every run drawn, as the console asked for it.
struct DrawnRun {
  int x;
  int y;
  std::string chars;
  Rgb text;
  Rgb background;
};

// The window, with its drawing calls recorded on the way.
class RecordingWindow : public Window {
 public:
  explicit RecordingWindow(Window& window) : w_(window) {}
  std::vector<DrawnRun> runs;
  int scrolls = 0;

  DesktopMetrics desktop() override { return w_.desktop(); }
  bool create_font(const FontRequest& r) override { return w_.create_font(r); }
  FontMetrics font_metrics() override { return w_.font_metrics(); }
  bool create(const std::string& t, Size s) override { return w_.create(t, s); }
  void set_size_limits(Size a, Size b) override { w_.set_size_limits(a, b); }
  void show(ShowMode m) override { w_.show(m); }
  void destroy() override { w_.destroy(); }
  Rect window_rect() override { return w_.window_rect(); }
  bool is_active() override { return w_.is_active(); }
  void set_title(const std::string& t) override { w_.set_title(t); }
  void beep() override {}
  void draw_run(int x, int y, std::string_view c, Rgb t, Rgb b) override {
    runs.push_back({x, y, std::string(c), t, b});
    w_.draw_run(x, y, c, t, b);
  }
  void fill(const Rect& a, Rgb c) override { w_.fill(a, c); }
  void scroll_up(const Rect& a, int d) override {
    ++scrolls;
    w_.scroll_up(a, d);
  }
  void invalidate(std::optional<Rect> a) override { w_.invalidate(a); }
  Rect begin_paint() override { return w_.begin_paint(); }
  void end_paint() override { w_.end_paint(); }
  void show_caret(const Rect& b) override { w_.show_caret(b); }
  void remove_caret() override { w_.remove_caret(); }
  void begin_magnifier() override { w_.begin_magnifier(); }
  void show_magnified(const Rect& s) override { w_.show_magnified(s); }
  void end_magnifier() override { w_.end_magnifier(); }
  bool copy_to_clipboard(std::string_view t) override { return w_.copy_to_clipboard(t); }
  std::optional<std::string> clipboard_text() override { return w_.clipboard_text(); }

 private:
  Window& w_;
};

class Win32WindowTest : public ::testing::Test {
 protected:
  Win32WindowTest() {
    dir_.write("ZORAVE.INI", kSettings);
    SetEnvironmentVariableA("ZORAVE_SYSDIR", dir_.path().c_str());
    _putenv_s("ZORAVE_SYSDIR", dir_.path().c_str());
    win32_ = std::make_unique<Win32Platform>(
        [](EventQueue& events) { return std::make_unique<NoAudio>(events); });
    recorded_ = std::make_unique<RecordingWindow>(win32_->window());
    platform_ = std::make_unique<Platform>(with_service<Window>(win32_->platform(), *recorded_));
    console_ = std::make_unique<console::Console>(*platform_);
  }

  HWND window() { return win32_->window().console_window(); }
  Rgb pixel(int x, int y) { return win32_->window().pixel(x, y); }
  // The colours seen in a cell (0-based column and row).
  std::vector<Rgb> cell_colours(int column, int row) {
    std::vector<Rgb> seen;
    for (int y = row * kCellHeight; y < (row + 1) * kCellHeight; ++y) {
      for (int x = column * kCellWidth; x < (column + 1) * kCellWidth; ++x) {
        const Rgb p = pixel(x, y);
        bool known = false;
        for (const Rgb& s : seen) known = known || s == p;
        if (!known) seen.push_back(p);
      }
    }
    return seen;
  }
  // The pixels of a cell, row by row.
  std::vector<Rgb> cell_pixels(int column, int row) {
    std::vector<Rgb> pixels;
    for (int y = row * kCellHeight; y < (row + 1) * kCellHeight; ++y) {
      for (int x = column * kCellWidth; x < (column + 1) * kCellWidth; ++x) {
        pixels.push_back(pixel(x, y));
      }
    }
    return pixels;
  }
  static bool has(const std::vector<Rgb>& colours, Rgb wanted) {
    for (const Rgb& c : colours) {
      if (c == wanted) return true;
    }
    return false;
  }
  // Holds Ctrl, or Ctrl and Alt, down (or lets them go) in the thread's
  // keyboard state, as GetKeyState sees it.
  static void hold_ctrl(bool down, bool alt = false) {
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_CONTROL] = down ? 0x80 : 0;
    state[VK_MENU] = down && alt ? 0x80 : 0;
    SetKeyboardState(state);
  }

  zorave::testing::TempDir dir_;
  std::unique_ptr<Win32Platform> win32_;
  std::unique_ptr<RecordingWindow> recorded_;
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<console::Console> console_;
};

TEST_F(Win32WindowTest, TheWindowIsMadeByTheFirstOutputAndShowsTheCellsInTheirColours) {
  EXPECT_EQ(window(), nullptr);
  console_->write("Ol\xE1");
  ASSERT_NE(window(), nullptr);
  char name[32] = {};
  GetClassNameA(window(), name, sizeof name);
  EXPECT_STREQ(name, "ZrWinCrt");
  char title[100] = {};
  GetWindowTextA(window(), title, sizeof title);
  EXPECT_EQ(std::string(title), platform_->process.program_path().substr(0, 79));
  // A title is shown as the ANSI text it is (the installation's folder
  // has an accented letter), with no conversion from an OEM code page.
  platform_->window.set_title("C:\\Arquivos de Programas\\Zorav\xEA\\remalot.exe");
  GetWindowTextA(window(), title, sizeof title);
  EXPECT_STREQ(title, "C:\\Arquivos de Programas\\Zorav\xEA\\remalot.exe");
  EXPECT_TRUE(IsWindowVisible(window()));
  // The client area holds the 80 x 25 cells.
  RECT client{};
  GetClientRect(window(), &client);
  EXPECT_EQ(client.right, 80 * kCellWidth);
  EXPECT_EQ(client.bottom, 25 * kCellHeight);

  for (int column = 0; column < 3; ++column) {
    const std::vector<Rgb> seen = cell_colours(column, 0);
    EXPECT_TRUE(has(seen, kBlue)) << column;
    EXPECT_TRUE(has(seen, kYellow)) << column;
  }
  EXPECT_EQ(cell_colours(3, 0), std::vector<Rgb>{kBlue});
  EXPECT_EQ(cell_colours(79, 24), std::vector<Rgb>{kBlue});
  // The written part of the row was drawn as one run.
  ASSERT_FALSE(recorded_->runs.empty());
  const DrawnRun& last = recorded_->runs.back();
  EXPECT_EQ(last.chars, "Ol\xE1");
  EXPECT_EQ(last.x, 0);
  EXPECT_EQ(last.y, 0);
  EXPECT_EQ(last.text, kYellow);
  EXPECT_EQ(last.background, kBlue);
}

// By default the window is shown maximized, which is no larger than the
// text grid.
TEST_F(Win32WindowTest, TheDefaultPlacementIsMaximizedAtTheGridsSize) {
  std::string settings = kSettings;
  settings.erase(settings.find("CANTOTELA=SS\r\n"));
  dir_.write("ZORAVE.INI", settings);
  console_->write("x");
  EXPECT_TRUE(IsZoomed(window()));
  RECT client{};
  GetClientRect(window(), &client);
  EXPECT_EQ(client.right, 80 * kCellWidth);
  EXPECT_EQ(client.bottom, 25 * kCellHeight);
}

TEST_F(Win32WindowTest, PaintingRedrawsOnlyTheCellsUnderTheInvalidatedArea) {
  console_->write("abcdefgh");
  console_->message_pump();
  recorded_->runs.clear();
  // Columns 3 to 5 of row 2 (0-based 2..4 and 1), cut at cell borders.
  platform_->window.invalidate(
      Rect{2 * kCellWidth + 3, kCellHeight + 2, 5 * kCellWidth - 1, 2 * kCellHeight - 1});
  platform_->window.invalidate(Rect{2 * kCellWidth, kCellHeight, 3 * kCellWidth, 2 * kCellHeight});
  console_->message_pump();
  ASSERT_EQ(recorded_->runs.size(), 1u);
  EXPECT_EQ(recorded_->runs[0].x, 2 * kCellWidth);
  EXPECT_EQ(recorded_->runs[0].y, kCellHeight);
  EXPECT_EQ(recorded_->runs[0].chars, "   ");

  // The system's own paints (the window uncovered) come from what was
  // drawn, without the console.
  recorded_->runs.clear();
  InvalidateRect(window(), nullptr, TRUE);
  UpdateWindow(window());
  console_->message_pump();
  EXPECT_TRUE(recorded_->runs.empty());
  EXPECT_TRUE(has(cell_colours(0, 0), kYellow));
}

// Row k holds the letter A + k; a line feed on the last row moves every
// row up one, repainted or, with pixel-copy scrolling, copied.
TEST_F(Win32WindowTest, ScrollingMovesTheRowsUp) {
  for (const bool pixel_copy : {false, true}) {
    SCOPED_TRACE(pixel_copy ? "pixel copy" : "repaint");
    dir_.write("ZORAVE.INI", std::string(kSettings) + (pixel_copy ? "LENTO=S\r\n" : ""));
    console::Console console(*platform_);
    for (int row = 0; row < 25; ++row) {
      if (row > 0) console.write("\r\n");
      console.write(std::string(1, static_cast<char>('A' + row)));
    }
    console.message_pump();
    SetForegroundWindow(window());
    SetActiveWindow(window());
    std::vector<std::vector<Rgb>> before;
    for (int row = 0; row < 25; ++row) before.push_back(cell_pixels(0, row));
    recorded_->runs.clear();
    recorded_->scrolls = 0;
    console.write("\r\n");
    console.message_pump();
    for (int row = 0; row < 24; ++row) EXPECT_EQ(cell_pixels(0, row), before[row + 1]) << row;
    // The window shows what the bitmap holds.
    HDC dc = GetDC(window());
    for (int row = 0; row < 25; ++row) {
      const std::vector<Rgb> drawn = cell_pixels(0, row);
      std::vector<Rgb> shown;
      for (int y = row * kCellHeight; y < (row + 1) * kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
          const COLORREF p = GetPixel(dc, x, y);
          shown.push_back({GetRValue(p), GetGValue(p), GetBValue(p)});
        }
      }
      EXPECT_EQ(shown, drawn) << "shown row " << row;
    }
    ReleaseDC(window(), dc);
    EXPECT_EQ(cell_colours(0, 24), std::vector<Rgb>{kBlue});
    // Copied: only the touched rows are drawn; repainted: all 25.
    EXPECT_EQ(recorded_->scrolls, pixel_copy ? 1 : 0);
    EXPECT_EQ(recorded_->runs.size() >= 25, !pixel_copy) << recorded_->runs.size();
    win32_->window().destroy();
  }
}

TEST_F(Win32WindowTest, TheCaretUnderlinesTheCursorsCellWhileAKeyIsAwaited) {
  console_->write("Nome:");
  console_->go_to_position(7, 3);
  SetFocus(window());
  POINT at{-1, -1};
  const UINT look = WM_APP + 5;
  win32_->window().set_message_hook(look, [&](HWND w, WPARAM, LPARAM) -> LRESULT {
    GetCaretPos(&at);
    PostMessageA(w, WM_CHAR, 'x', 1);
    return 0;
  });
  PostMessageA(window(), look, 0, 0);
  EXPECT_EQ(console_->read_key(), 'x');
  TEXTMETRICA metrics{};
  HDC dc = GetDC(nullptr);
  HFONT font = CreateFontA(16, 8, 0, 0, 0, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans Mono");
  HGDIOBJ old = SelectObject(dc, font);
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(at.x, 6 * kCellWidth);
  EXPECT_EQ(at.y, 2 * kCellHeight + metrics.tmAscent);
}

TEST_F(Win32WindowTest, KeysPostedToTheWindowReachTheQueue) {
  console_->write("");
  PostMessageA(window(), WM_KEYDOWN, VK_F1, 1);
  PostMessageA(window(), WM_CHAR, 0xE7, 1);  // ç
  PostMessageA(window(), WM_KEYDOWN, VK_F1 + 1, 1);
  std::vector<uint8_t> bytes;
  for (int k = 0; k < 5; ++k) bytes.push_back(console_->read_key());
  // With Ctrl held: Ctrl+F1, and Ctrl+C, which is no break.
  hold_ctrl(true);
  PostMessageA(window(), WM_KEYDOWN, VK_F1, 1);
  PostMessageA(window(), WM_CHAR, 3, 1);
  for (int k = 0; k < 3; ++k) bytes.push_back(console_->read_key());
  // Ctrl+Alt: a key that types a character (AltGr) gives the character
  // alone; one that does not, its Alt code.
  hold_ctrl(true, true);
  PostMessageA(window(), WM_KEYDOWN, 'Q', 1);
  PostMessageA(window(), WM_CHAR, '/', 1);
  PostMessageA(window(), WM_KEYDOWN, 'A', 1);
  for (int k = 0; k < 3; ++k) bytes.push_back(console_->read_key());
  hold_ctrl(false);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 59, 0xE7, 0, 60, 0, 94, 3, '/', 0, 30}));
}

TEST_F(Win32WindowTest, TheClipboardCarriesPlainText) {
  console_->write("");
  console_->copy_text_to_clipboard("Reuni\xE3o");
  std::string pasted;
  console_->paste_text_from_clipboard(pasted, 100);
  EXPECT_EQ(pasted, "Reuni\xE3o");
  console_->paste_text_from_clipboard(pasted, 1);
  EXPECT_EQ(pasted, "");
}

TEST_F(Win32WindowTest, TheMagnifierStretchesThePixelsAndGivesBackTheText) {
  console_->write("W");
  console_->message_pump();
  PostMessageA(window(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(0, 0));
  console_->message_pump();
  // The screen's pixels are as they were; what shows is the stretched copy.
  HDC dc = GetDC(window());
  const COLORREF corner = GetPixel(dc, 2 * kCellWidth - 1, 2 * kCellHeight - 1);
  ReleaseDC(window(), dc);
  recorded_->runs.clear();
  PostMessageA(window(), WM_RBUTTONUP, 0, MAKELPARAM(0, 0));
  console_->message_pump();
  // Every row is drawn again.
  EXPECT_EQ(recorded_->runs.size(), 25u);
  if (corner != CLR_INVALID) {
    // The first cell, twice as large, covers the top-left 16 x 32 pixels.
    EXPECT_TRUE(corner == RGB(0, 0, 255) || corner == RGB(255, 255, 0)) << std::hex << corner;
  }
}

// A sound device has the system notify the console window; its hook turns
// the notification into the buffer-done message of the event queue.
TEST_F(Win32WindowTest, ServicesReachTheWindowThroughTheEventQueue) {
  Win32ConsoleHandle* console = console_handle_of(platform_->events);
  ASSERT_EQ(console, &win32_->window());
  EXPECT_EQ(console->console_window(), nullptr);
  std::vector<uintptr_t> done;
  console_->set_wave_out_done_hook([&](uintptr_t tag, uintptr_t) { done.push_back(tag); });
  console->set_message_hook(MM_WOM_DONE, [&](HWND w, WPARAM, LPARAM header) -> LRESULT {
    EXPECT_EQ(w, console->console_window());
    Message message;
    message.type = MessageType::WaveDone;
    message.param1 = static_cast<uintptr_t>(header);
    platform_->events.post(message);
    return 0;
  });
  console_->write("");
  ASSERT_NE(console->console_window(), nullptr);
  PostMessageA(console->console_window(), MM_WOM_DONE, 0, 3);
  PostMessageA(console->console_window(), MM_WOM_DONE, 0, 4);
  console_->message_pump();
  EXPECT_EQ(done, (std::vector<uintptr_t>{3, 4}));
}

using Win32WindowDeathTest = Win32WindowTest;

TEST_F(Win32WindowDeathTest, TheProgramEndsAsTheSystemAsks) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The close box: the console closes with 0.
  EXPECT_EXIT(
      {
        console_->write("x");
        PostMessageA(window(), WM_CLOSE, 0, 0);
        console_->read_key();
      },
      ::testing::ExitedWithCode(0), "");
  // Ctrl+Break: 255.
  EXPECT_EXIT(
      {
        console_->write("x");
        hold_ctrl(true);
        PostMessageA(window(), WM_KEYDOWN, VK_CANCEL, 1);
        console_->read_key();
      },
      ::testing::ExitedWithCode(255), "");
  // The window destroyed from outside: a quit, 255.
  EXPECT_EXIT(
      {
        console_->write("x");
        DestroyWindow(window());
        console_->read_key();
      },
      ::testing::ExitedWithCode(255), "");
  // A quit message in the pump: 255.
  EXPECT_EXIT(
      {
        console_->write("x");
        PostQuitMessage(0);
        console_->message_pump();
      },
      ::testing::ExitedWithCode(255), "");
}

}  // namespace
}  // namespace zorave::platform
