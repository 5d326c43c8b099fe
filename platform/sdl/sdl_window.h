// SPDX-License-Identifier: GPL-3.0-or-later
// The console window on SDL2: a window whose client area shows a copy of
// its own pixel buffer (the text grid). Drawing goes to the buffer; it is
// shown at once, or, when something was shown less than 10 ms before, with
// the drawing that follows: at the next look at the event queue that comes
// 10 ms after, and at the latest before the program waits for an event.
// (Showing a part of a window costs the display a round trip; drawing
// that comes in bursts, such as a screen scrolled line after line, is
// shown about a hundred times a second.) The caret is laid over what is
// shown; the magnifier shows a stretched copy of the buffer. The window's
// sizes are client sizes, so the frame and caption count 0.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/events.h"
#include "platform/sdl/sdl_font.h"
#include "platform/window.h"
#include "platform/window_paint.h"

namespace zorave::platform {

class SdlWindow : public Window {
 public:
  // SDL's video subsystem must be running. `beep` sounds the warning beep.
  SdlWindow(EventQueue& events, std::function<void()> beep);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  DesktopMetrics desktop() override;
  bool create_font(const FontRequest& request) override { return font_.open(request); }
  FontMetrics font_metrics() override { return font_.metrics(); }
  bool create(const std::string& title, Size size) override;
  void set_size_limits(Size smallest, Size largest) override;
  void show(ShowMode mode) override;
  void destroy() override;
  Rect window_rect() override;
  bool is_active() override;
  void set_title(const std::string& title) override;
  void beep() override { beep_(); }
  void draw_run(int x, int y, std::string_view chars, Rgb text, Rgb background) override;
  void fill(const Rect& area, Rgb colour) override;
  void scroll_up(const Rect& area, int distance) override;
  void invalidate(std::optional<Rect> area) override;
  Rect begin_paint() override;
  void end_paint() override;
  void show_caret(const Rect& bar) override;
  void remove_caret() override;
  void begin_magnifier() override;
  void show_magnified(const Rect& source) override;
  void end_magnifier() override;
  bool copy_to_clipboard(std::string_view text) override;
  std::optional<std::string> clipboard_text() override;

  // SDL's id of the window (0 while there is none).
  uint32_t id() const;
  // The window system showed the window anew or changed its size.
  void on_exposed();
  // Shows what was drawn but not shown yet: when 10 ms passed since the
  // last showing, or at once.
  void show_if_due();
  void show_drawing();
  // The pixels shown in the client area, 0xRRGGBB, row by row (for tests).
  std::vector<uint32_t> shown_pixels(Size& size);

 private:
  Rect client_area() const;
  Rect buffer_area() const;
  // Shows `area` of the buffer (with the caret over it) in the window.
  void present(const Rect& area);
  // Drawing in `area` done: to be shown.
  void drawn(const Rect& area);
  uint32_t pixel(Rgb colour) const;
  const std::vector<uint32_t>& cell_pixels(uint8_t character, uint32_t text, uint32_t background);
  void put_cell(int x, int y, const std::vector<uint32_t>& cell);

  std::function<void()> beep_;
  CellFont font_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* buffer_ = nullptr;
  SDL_Surface* magnified_ = nullptr;  // the pixels kept by the magnifier
  WindowPaint paint_;
  Rect painted_;
  Rect unshown_;  // drawn in the buffer, not yet shown
  uint64_t last_shown_ = 0;
  std::optional<Rect> caret_;
  int cell_width_ = 1;
  int cell_height_ = 1;
  // Cells already drawn, by character and colours.
  std::unordered_map<uint64_t, std::vector<uint32_t>> cells_;
};

}  // namespace zorave::platform
