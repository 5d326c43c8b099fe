// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/sdl_window.h"

#include <algorithm>

#include "platform/encoding.h"
#include "platform/posix/posix_process.h"
#include "platform/posix/program_title.h"

namespace zorave::platform {
namespace {

// Draws a grid of text cells into an off-screen surface and copies the changed parts to the
// window. draw_run(), fill() and scroll_up() change buffer_ and report their rectangle to drawn(),
// which gathers it in painted_ during a paint and in unshown_ otherwise; show_if_due() has it
// copied by present() once the interval is over. The caret and the magnified picture are put on
// the window's own surface, not into buffer_. create() must come first, and destroy() undoes it;
// without a window the drawing calls do nothing.
constexpr uint32_t kFormat = SDL_PIXELFORMAT_XRGB8888;
// Cells kept drawn before the store starts afresh.
constexpr size_t kCellStoreLimit = 8192;
// Drawing is shown at once unless something was shown less than this long
// ago; then it is shown together with what follows.
constexpr uint64_t kShowInterval = 10;

SDL_Rect sdl_rect(const Rect& r) {
  return SDL_Rect{r.left, r.top, r.width(), r.height()};
}

std::string title_text(const std::string& title) {
  return cp1252_to_utf8(shown_title(title, running_program_path()));
}

// Mixes each of the three colour bytes on its own; adding 127 rounds to the nearest. Text 255 over
// background 64 at coverage 128 gives 40768 / 255 = 159.87, which becomes 160. Coverage must not
// exceed 255, or 255 - coverage wraps around.
uint32_t blend(uint32_t text, uint32_t background, uint32_t coverage) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t t = (text >> shift) & 0xFF;
    const uint32_t b = (background >> shift) & 0xFF;
    out |= ((b * (255 - coverage) + t * coverage + 127) / 255) << shift;
  }
  return out;
}

}  // namespace

SdlWindow::SdlWindow(EventQueue& events, std::function<void()> beep)
    : beep_(std::move(beep)), paint_(events) {}

SdlWindow::~SdlWindow() {
  destroy();
}

DesktopMetrics SdlWindow::desktop() {
  const int display = window_ != nullptr ? std::max(SDL_GetWindowDisplayIndex(window_), 0) : 0;
  SDL_Rect bounds{0, 0, 0, 0};
  SDL_Rect usable{0, 0, 0, 0};
  DesktopMetrics desktop;
  if (SDL_GetDisplayBounds(display, &bounds) == 0) desktop.screen = {bounds.w, bounds.h};
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0) usable = bounds;
  desktop.work_area = {usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
  return desktop;
}

bool SdlWindow::create(const std::string& title, Size size) {
  destroy();
  const FontMetrics metrics = font_.metrics();
  cell_width_ = std::max(metrics.average_width, 1);
  cell_height_ = std::max(metrics.height + metrics.external_leading, 1);
  window_ = SDL_CreateWindow(title_text(title).c_str(), SDL_WINDOWPOS_UNDEFINED,
                             SDL_WINDOWPOS_UNDEFINED, std::max(size.width, 1),
                             std::max(size.height, 1), SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) return false;
  buffer_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(size.width, 1), std::max(size.height, 1), 32,
                                           kFormat);
  // Without its surface the window is given up too, so window_ and buffer_ exist together or not
  // at all.
  if (buffer_ == nullptr) {
    destroy();
    return false;
  }
  SDL_FillRect(buffer_, nullptr, 0);
  SDL_StartTextInput();
  return true;
}

void SdlWindow::set_size_limits(Size smallest, Size largest) {
  if (window_ == nullptr) return;
  SDL_SetWindowMinimumSize(window_, std::max(smallest.width, 1), std::max(smallest.height, 1));
  SDL_SetWindowMaximumSize(window_, std::max(largest.width, 1), std::max(largest.height, 1));
}

void SdlWindow::show(ShowMode mode) {
  if (window_ == nullptr) return;
  if (mode == ShowMode::kMaximized) {
    const Rect work = desktop().work_area;
    SDL_SetWindowPosition(window_, work.left, work.top);
  }
  SDL_ShowWindow(window_);
  if (mode == ShowMode::kMaximized) SDL_MaximizeWindow(window_);
  SDL_RaiseWindow(window_);
}

// Can be called more than once, as each pointer is cleared after its release. The cell store goes
// too, because the next create() may find another cell size.
void SdlWindow::destroy() {
  if (magnified_ != nullptr) SDL_FreeSurface(magnified_);
  magnified_ = nullptr;
  if (buffer_ != nullptr) SDL_FreeSurface(buffer_);
  buffer_ = nullptr;
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  caret_.reset();
  paint_.reset();
  unshown_ = {};
  cells_.clear();
}

uint32_t SdlWindow::id() const {
  return window_ != nullptr ? SDL_GetWindowID(window_) : 0;
}

Rect SdlWindow::window_rect() {
  if (window_ == nullptr) return {};
  int x = 0, y = 0, w = 0, h = 0;
  int top = 0, left = 0, bottom = 0, right = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &w, &h);
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) {
    top = left = bottom = right = 0;
  }
  // SDL's position and size leave out the frame, so it is added: a 640 by 480 client at (100, 100)
  // with a top border of 30 and the others 2 gives {98, 70, 742, 582}.
  return {x - left, y - top, x + w + right, y + h + bottom};
}

bool SdlWindow::is_active() {
  return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void SdlWindow::set_title(const std::string& title) {
  if (window_ != nullptr) SDL_SetWindowTitle(window_, title_text(title).c_str());
}

Rect SdlWindow::client_area() const {
  int w = 0, h = 0;
  if (window_ != nullptr) SDL_GetWindowSize(window_, &w, &h);
  return {0, 0, w, h};
}

Rect SdlWindow::buffer_area() const {
  return buffer_ == nullptr ? Rect{} : Rect{0, 0, buffer_->w, buffer_->h};
}

uint32_t SdlWindow::pixel(Rgb colour) const {
  return (uint32_t{colour.red} << 16) | (uint32_t{colour.green} << 8) | colour.blue;
}

// Keeps each blended cell under a key of character, text colour and background: 0x41 in 0xFFFFFF
// on 0x0000AA is 0x0041FFFFFF0000AA. This needs colours with an empty top byte, as pixel() makes
// them. A full store is dropped whole, so the returned reference is good only until the next call.
const std::vector<uint32_t>& SdlWindow::cell_pixels(uint8_t character, uint32_t text,
                                                    uint32_t background) {
  const uint64_t key = (uint64_t{character} << 48) | (uint64_t{text} << 24) | background;
  if (const auto found = cells_.find(key); found != cells_.end()) return found->second;
  if (cells_.size() >= kCellStoreLimit) cells_.clear();
  const std::vector<uint8_t>& coverage = font_.coverage(character);
  std::vector<uint32_t> cell(static_cast<size_t>(cell_width_ * cell_height_), background);
  for (size_t k = 0; k < cell.size() && k < coverage.size(); ++k) {
    if (coverage[k] != 0) cell[k] = blend(text, background, coverage[k]);
  }
  return cells_.emplace(key, std::move(cell)).first->second;
}

void SdlWindow::put_cell(int x, int y, const std::vector<uint32_t>& cell) {
  const Rect area = intersect({x, y, x + cell_width_, y + cell_height_}, buffer_area());
  if (area.empty()) return;
  for (int row = area.top; row < area.bottom; ++row) {
    auto* target =
        reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(buffer_->pixels) + row * buffer_->pitch);
    // Skips what was clipped off: an 8 pixel wide cell at x = -3 starts at its fourth pixel and
    // copies five.
    const uint32_t* source = cell.data() + (row - y) * cell_width_ + (area.left - x);
    std::copy(source, source + area.width(), target + area.left);
  }
}

void SdlWindow::draw_run(int x, int y, std::string_view chars, Rgb text, Rgb background) {
  if (buffer_ == nullptr || chars.empty()) return;
  const uint32_t text_pixel = pixel(text);
  const uint32_t background_pixel = pixel(background);
  for (size_t k = 0; k < chars.size(); ++k) {
    put_cell(x + static_cast<int>(k) * cell_width_, y,
             cell_pixels(static_cast<uint8_t>(chars[k]), text_pixel, background_pixel));
  }
  drawn({x, y, x + static_cast<int>(chars.size()) * cell_width_, y + cell_height_});
}

void SdlWindow::fill(const Rect& area, Rgb colour) {
  if (buffer_ == nullptr) return;
  const SDL_Rect r = sdl_rect(area);
  SDL_FillRect(buffer_, &r, pixel(colour));
  drawn(area);
}

void SdlWindow::scroll_up(const Rect& area, int distance) {
  if (distance <= 0) return;
  // The pixels of `area` go `distance` rows up, as far as the top edge.
  const Rect moved =
      intersect({area.left, std::max(area.top, distance), area.right, area.bottom}, buffer_area());
  if (moved.empty()) return;
  for (int row = moved.top; row < moved.bottom; ++row) {
    auto* base = static_cast<uint8_t*>(buffer_->pixels);
    const auto* source = reinterpret_cast<const uint32_t*>(base + row * buffer_->pitch);
    auto* target = reinterpret_cast<uint32_t*>(base + (row - distance) * buffer_->pitch);
    std::copy(source + moved.left, source + moved.right, target + moved.left);
  }
  drawn({moved.left, moved.top - distance, moved.right, moved.bottom});
}

void SdlWindow::drawn(const Rect& area) {
  if (paint_.painting()) {
    painted_ = unite(painted_, area);
    return;
  }
  unshown_ = unite(unshown_, area);
  show_if_due();
}

void SdlWindow::show_if_due() {
  // Nothing here sets a timer: with a last show at 1000, drawing at 1004 stays in unshown_ until a
  // later call comes at 1010 or after, or show_drawing() is called.
  if (!unshown_.empty() && SDL_GetTicks64() - last_shown_ >= kShowInterval) show_drawing();
}

void SdlWindow::show_drawing() {
  if (unshown_.empty()) return;
  present(unshown_);
  // Cleared even when present() shows nothing, as while the magnifier is up; end_magnifier() makes
  // up for that.
  unshown_ = {};
  last_shown_ = SDL_GetTicks64();
}

void SdlWindow::invalidate(std::optional<Rect> area) {
  if (window_ != nullptr) paint_.invalidate(area.value_or(client_area()));
}

// The buffer is the text grid, whose cells are all drawn by the paint; what
// lies outside it is black whenever it is shown.
Rect SdlWindow::begin_paint() {
  const Rect area = paint_.begin(client_area());
  // Starting from the whole area to be painted has it shown in full, even where the paint draws
  // nothing.
  painted_ = area;
  return area;
}

void SdlWindow::end_paint() {
  // Ended first, so that drawn() below adds to unshown_ and not to painted_ again.
  paint_.end();
  const Rect area = painted_;
  painted_ = {};
  if (!area.empty()) drawn(area);
}

void SdlWindow::present(const Rect& wanted) {
  if (window_ == nullptr || buffer_ == nullptr || magnified_ != nullptr) return;
  // Fetched each time because SDL invalidates a window's surface when the window is resized.
  SDL_Surface* shown = SDL_GetWindowSurface(window_);
  if (shown == nullptr) return;
  const Rect area = intersect(wanted, {0, 0, shown->w, shown->h});
  if (area.empty()) return;
  SDL_Rect r = sdl_rect(area);
  const Rect from_buffer = intersect(area, buffer_area());
  // Black comes first because the window can be larger than the buffer, which keeps the size given
  // to create().
  if (from_buffer != area) SDL_FillRect(shown, &r, SDL_MapRGB(shown->format, 0, 0, 0));
  if (!from_buffer.empty()) {
    SDL_Rect source = sdl_rect(from_buffer);
    SDL_Rect target = source;
    SDL_BlitSurface(buffer_, &source, shown, &target);
  }
  // The pixels were just copied afresh from buffer_, so one inversion shows the caret; inverting
  // an already inverted bar would wipe it out.
  if (caret_) {
    // The caret inverts the pixels under it, as a solid caret does.
    const Rect bar = intersect(*caret_, area);
    if (!bar.empty() && SDL_LockSurface(shown) == 0) {
      for (int y = bar.top; y < bar.bottom; ++y) {
        auto* row = static_cast<uint8_t*>(shown->pixels) + y * shown->pitch;
        for (int x = bar.left; x < bar.right; ++x) {
          uint8_t* p = row + x * shown->format->BytesPerPixel;
          // At most three bytes are inverted, which spares the fourth of a 32-bit pixel.
          for (int b = 0; b < shown->format->BytesPerPixel && b < 3; ++b) p[b] ^= 0xFF;
        }
      }
      SDL_UnlockSurface(shown);
    }
  }
  SDL_UpdateWindowSurfaceRects(window_, &r, 1);
}

void SdlWindow::show_caret(const Rect& bar) {
  if (caret_) unshown_ = unite(unshown_, *caret_);
  caret_ = bar;
  unshown_ = unite(unshown_, bar);
  show_if_due();
}

void SdlWindow::remove_caret() {
  if (!caret_) return;
  unshown_ = unite(unshown_, *caret_);
  caret_.reset();
  show_if_due();
}

void SdlWindow::begin_magnifier() {
  if (buffer_ == nullptr || magnified_ != nullptr) return;
  // A copy, so drawing that goes on in buffer_ does not alter the magnified picture; while it
  // exists present() does nothing.
  magnified_ = SDL_DuplicateSurface(buffer_);
}

void SdlWindow::show_magnified(const Rect& source) {
  if (window_ == nullptr || magnified_ == nullptr) return;
  last_shown_ = SDL_GetTicks64();
  SDL_Surface* shown = SDL_GetWindowSurface(window_);
  if (shown == nullptr) return;
  SDL_FillRect(shown, nullptr, SDL_MapRGB(shown->format, 0, 0, 0));
  SDL_Rect from = sdl_rect(source);
  SDL_Rect to{0, 0, shown->w, shown->h};
  SDL_BlitScaled(magnified_, &from, shown, &to);
  SDL_UpdateWindowSurface(window_);
}

void SdlWindow::end_magnifier() {
  if (magnified_ != nullptr) SDL_FreeSurface(magnified_);
  magnified_ = nullptr;
  // Drawing made meanwhile was not shown, so the whole client area is marked; it appears with the
  // next show.
  unshown_ = unite(unshown_, client_area());
}

bool SdlWindow::copy_to_clipboard(std::string_view text) {
  return SDL_SetClipboardText(cp1252_to_utf8(text).c_str()) == 0;
}

std::optional<std::string> SdlWindow::clipboard_text() {
  // No text on the clipboard is an empty string; nullopt is kept for a failed read.
  if (SDL_HasClipboardText() != SDL_TRUE) return std::string();
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return std::nullopt;
  std::string converted = utf8_to_cp1252(text);
  SDL_free(text);
  return converted;
}

void SdlWindow::on_exposed() {
  invalidate(std::nullopt);
}

// Reads back the window's surface, caret and magnified picture included, as 0xRRGGBB row by row
// whatever the surface's own format. Without a surface the size is zero and the result empty.
std::vector<uint32_t> SdlWindow::shown_pixels(Size& size) {
  std::vector<uint32_t> pixels;
  size = {};
  SDL_Surface* shown = window_ != nullptr ? SDL_GetWindowSurface(window_) : nullptr;
  if (shown == nullptr) return pixels;
  size = {shown->w, shown->h};
  pixels.reserve(static_cast<size_t>(shown->w * shown->h));
  SDL_LockSurface(shown);
  for (int y = 0; y < shown->h; ++y) {
    for (int x = 0; x < shown->w; ++x) {
      uint32_t value = 0;
      const uint8_t* p = static_cast<const uint8_t*>(shown->pixels) + y * shown->pitch +
                         x * shown->format->BytesPerPixel;
      SDL_memcpy(&value, p, shown->format->BytesPerPixel);
      uint8_t r = 0, g = 0, b = 0;
      SDL_GetRGB(value, shown->format, &r, &g, &b);
      pixels.push_back((uint32_t{r} << 16) | (uint32_t{g} << 8) | b);
    }
  }
  SDL_UnlockSurface(shown);
  return pixels;
}

}  // namespace zorave::platform
