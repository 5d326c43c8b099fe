// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/win32_platform.h"

namespace zorave::platform {
namespace {

// The audio driver, made once its event queue leads to the console window.
std::unique_ptr<AudioDriver> audio_with_console(Win32EventQueue& events, Win32Window& window,
                                                const MakeAudioDriver& make_audio) {
  events.set_console_handle(&window);
  return make_audio(events);
}

}  // namespace

Win32Platform::Win32Platform(const MakeAudioDriver& make_audio)
    : audio_(audio_with_console(events_, window_, make_audio)),
      platform_(services_.platform_with(events_, clock_, window_, audio_->tone(),
                                        audio_->wave_out(), message_box_)) {
  services_.process.at_end([this] { shut_down(); });
}

Win32Platform::~Win32Platform() {
  shut_down();
  events_.set_console_handle(nullptr);
}

void Win32Platform::shut_down() {
  if (shut_down_) return;
  shut_down_ = true;
  audio_->close();
  window_.destroy();
}

}  // namespace zorave::platform
