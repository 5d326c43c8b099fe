// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop platform on SDL2: a real window with its keyboard, mouse and
// clipboard, real time, and the POSIX services; its sound comes from the
// audio driver it is given (SDL's audio devices by default).
#pragma once

#include <memory>

#include "platform/audio_driver.h"
#include "platform/platform.h"
#include "platform/posix/posix_services.h"
#include "platform/posix/system_clock.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_event_queue.h"
#include "platform/sdl/sdl_message_box.h"
#include "platform/sdl/sdl_window.h"

namespace zorave::platform {

// True when SDL can open a window on a display (an X or Wayland display, or
// the video driver named by SDL_VIDEODRIVER).
bool sdl_display_available();

class SdlPlatform {
 public:
  // The platform, or nothing (with a line on standard error) when SDL's
  // video cannot start.
  static std::unique_ptr<SdlPlatform> open(MakeAudioDriver make_audio = make_sdl_audio);
  ~SdlPlatform();
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  Platform& platform() { return platform_; }
  // The second combinations of the keys the desktop keeps for itself.
  void set_second_keys(SecondKeys keys) { events_.set_second_keys(std::move(keys)); }
  SdlWindow& window() { return window_; }
  SdlEventQueue& events() { return events_; }
  PosixProcess& process() { return posix_.process; }

  static std::unique_ptr<AudioDriver> make_sdl_audio(EventQueue& events) {
    return std::make_unique<SdlAudio>(events);
  }

 private:
  explicit SdlPlatform(const MakeAudioDriver& make_audio);
  // Ends what runs beside the program (audio threads, the window). At the
  // end of the program SDL's video stays up: the display connection ends
  // with the process.
  void shut_down();

  SdlEventQueue events_;
  SystemClock clock_;
  std::unique_ptr<AudioDriver> audio_;
  SdlWindow window_;
  SdlMessageBox message_box_{window_};
  PosixServices posix_;
  Platform platform_;
  bool shut_down_ = false;
};

}  // namespace zorave::platform
