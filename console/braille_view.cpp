// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/braille_view.h"

#include <algorithm>
#include <cstdlib>

#include "console/braille.h"
#include "console/key_codes.h"

namespace zorave::console {
namespace {

using platform::BrailleKey;

namespace code = key_code;

constexpr int kDot7 = 1 << 6;

// The capital of a Windows-1252 small letter; other characters as they are.
uint8_t capital(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 'A');
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<uint8_t>(c - 0x20);
  if (c == 0xFF) return 0x9F;
  return c;
}

}  // namespace

int BrailleView::cursor_column() const {
  // Past the last column the cursor stands on the last cell.
  return std::min(console_.current_column(), kColumns) - 1;
}

void BrailleView::on_queue_empty() {
  try_again_if_due();
  take_keys();
  show();
}

bool BrailleView::before_wait() {
  // Only keys queued here end the wait: a wait that goes on while keys are
  // queued (for a sound that plays to its end) must still wait.
  const int queued = console_.key_queue().count();
  on_queue_empty();
  const bool fed = feed_route();
  show();
  return fed || console_.key_queue().count() > queued;
}

bool BrailleView::due() {
  return !display_.connected() && clock_.elapsed_ms() >= next_attempt_ms_;
}

void BrailleView::try_again_if_due() {
  if (!due()) return;
  if (!display_.connect()) {
    next_attempt_ms_ = clock_.elapsed_ms() + kRetryMs;
    return;
  }
  // Back again: what the display holds is not known.
  shown_ = false;
}

void BrailleView::take_keys() {
  while (std::optional<BrailleKey> key = display_.read_key()) act_on(*key);
  if (!display_.connected()) {
    shown_ = false;
    if (next_attempt_ms_ <= clock_.elapsed_ms()) next_attempt_ms_ = clock_.elapsed_ms() + kRetryMs;
  }
}

void BrailleView::act_on(const BrailleKey& key) {
  const int width = std::max(display_.columns(), 1);
  switch (key.kind) {
    case BrailleKey::Kind::kPanLeft:
      return pan(-width);
    case BrailleKey::Kind::kPanRight:
      return pan(width);
    case BrailleKey::Kind::kLineUp:
      return move_line(-1);
    case BrailleKey::Kind::kLineDown:
      return move_line(1);
    case BrailleKey::Kind::kRoute:
      return route(key.argument);
    case BrailleKey::Kind::kDots:
      return type_cell(key.argument);
  }
}

void BrailleView::pan(int cells) {
  const int start = window_start_ + cells;
  // The window never leaves the line.
  if (start < 0) {
    window_start_ = 0;
  } else if (start < kColumns) {
    window_start_ = start;
  }
}

void BrailleView::move_line(int lines) {
  const int row = std::clamp(cursor_row() + line_offset_ + lines, 1, kRows);
  line_offset_ = row - cursor_row();
}

void BrailleView::type_cell(int dots) {
  const int cell = dots & 63;
  uint8_t character = 0;
  if ((dots & BrailleKey::kSpaceBar) != 0) {
    // As on the console's braille keyboard: the space bar alone is a blank,
    // with dots a control character (the dots of b give Ctrl+B).
    character =
        cell == 0 ? ' ' : static_cast<uint8_t>(braille_cell(static_cast<uint8_t>(cell)) & 31);
  } else {
    character = braille_cell(static_cast<uint8_t>(cell));
    if ((dots & kDot7) != 0) character = capital(character);
  }
  console_.key_queue().push(character);
}

void BrailleView::route(int cell) {
  route_.reset();
  const int column = window_start_ + cell;
  // Only over the cursor's own line, and only for a cursor that moves.
  if (cell < 0 || column >= kColumns || line_offset_ != 0) return;
  if (console_.cursor_owner() == Console::CursorOwner::kNone) return;
  route_ = Route{cursor_row(), column, -1};
}

bool BrailleView::feed_route() {
  if (!route_ || !console_.awaiting_key() || !console_.key_queue().empty()) return false;
  const int column = cursor_column();
  // Done, given up by its owner, or no nearer after the last keys (the
  // field ends there).
  const bool over = column == route_->column || cursor_row() != route_->row ||
                    console_.cursor_owner() == Console::CursorOwner::kNone ||
                    column == route_->last_column;
  if (over) {
    route_.reset();
    return false;
  }
  KeyQueue& queue = console_.key_queue();
  const int moves = std::min(std::abs(route_->column - column), queue.free_places() / 2);
  const uint8_t code = route_->column > column ? code::kRight : code::kLeft;
  for (int k = 0; k < moves; ++k) {
    queue.push(code::kExtended);
    queue.push(code);
  }
  route_->last_column = column;
  return moves > 0;
}

void BrailleView::show() {
  if (!display_.connected()) return;
  const int width = display_.columns();
  const int row = cursor_row();
  const int column = cursor_column();
  if (row != followed_row_ || column != followed_column_) {
    // The cursor moved: the window follows it again, a whole width at a time.
    followed_row_ = row;
    followed_column_ = column;
    line_offset_ = 0;
    if (column < window_start_ || column >= window_start_ + width) {
      window_start_ = column / width * width;
    }
  }
  const int shown_row = std::clamp(row + line_offset_, 1, kRows);
  const auto* cells =
      reinterpret_cast<const char*>(console_.screen().row_characters(shown_row - 1));
  std::string text(cells + window_start_, static_cast<size_t>(kColumns - window_start_));
  text.resize(static_cast<size_t>(width), ' ');
  const int cursor = shown_row == row && column >= window_start_ && column < window_start_ + width
                         ? column - window_start_
                         : -1;
  if (shown_ && text == shown_text_ && cursor == shown_cursor_) return;
  if (!display_.show(text, cursor)) {
    shown_ = false;
    next_attempt_ms_ = clock_.elapsed_ms() + kRetryMs;
    return;
  }
  shown_ = true;
  shown_text_ = std::move(text);
  shown_cursor_ = cursor;
}

}  // namespace zorave::console
