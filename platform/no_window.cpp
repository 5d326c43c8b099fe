// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/no_window.h"

namespace zorave::platform {
namespace {

// The window counts its 80 x 25 cells as this many pixels each.
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr int kCellAscent = 12;
// 80 x 8 by 25 x 16 gives 640 x 400 pixels.
constexpr Size kScreen{80 * kCellWidth, 25 * kCellHeight};

}  // namespace

DesktopMetrics NoWindow::desktop() {
  DesktopMetrics desktop;
  desktop.screen = kScreen;
  // No part is set aside for a task bar, so the work area is the whole screen.
  desktop.work_area = {0, 0, kScreen.width, kScreen.height};
  return desktop;
}

FontMetrics NoWindow::font_metrics() {
  return FontMetrics{kCellWidth, kCellHeight, 0, kCellAscent, 0};
}

bool NoWindow::create(const std::string&, Size size) {
  size_ = size;
  post(MessageType::FocusGained);
  return true;
}

void NoWindow::show_caret(const Rect&) {
  // From the third call on nothing is posted, so repeated carets can't fill the queue with
  // endings.
  if (endings_sent_ >= 2) return;
  post(endings_sent_ == 0 ? MessageType::Close : MessageType::Quit);
  ++endings_sent_;
}

void NoWindow::post(MessageType type) {
  Message message;
  message.type = type;
  events_.post(message);
}

// Members are built in the order the header declares them: `events_` must precede the audio and
// window that use it, and `host_` must precede `platform_`.
NoWindowPlatform::NoWindowPlatform(const MakeAudioDriver& make_audio)
    : audio_(make_audio(*events_)),
      window_(*events_, [this] { audio_->beep(); }),
      platform_(host_->platform_with(*events_, *clock_, window_, audio_->tone(), audio_->wave_out(),
                                     message_box_)) {
  // The action captures `this`, so the object must still exist when it runs.
  host_->process().at_end([this] { audio_->close(); });
}

}  // namespace zorave::platform
