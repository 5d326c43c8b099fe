// The desktop platform on SDL2: a real window with its keyboard, mouse and
// clipboard, SDL's audio for the wave-out device and the tones, real time,
// real files, the settings file of the system configuration directory.
#pragma once

#include <memory>

#include "platform/platform.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/posix_process.h"
#include "platform/posix/posix_shell.h"
#include "platform/posix/private_profile.h"
#include "platform/posix/system_clock.h"
#include "platform/sdl/sdl_event_queue.h"
#include "platform/sdl/sdl_tone.h"
#include "platform/sdl/sdl_wave_out.h"
#include "platform/sdl/sdl_window.h"

namespace zorave::platform {

// True when SDL can open a window on a display (an X or Wayland display, or
// the video driver named by SDL_VIDEODRIVER).
bool sdl_display_available();

class SdlPlatform {
 public:
  // The platform, or nothing (with a line on standard error) when SDL's
  // video cannot start.
  static std::unique_ptr<SdlPlatform> open();
  ~SdlPlatform();
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  Platform& platform() { return platform_; }
  SdlWindow& window() { return window_; }
  SdlEventQueue& events() { return events_; }
  PosixProcess& process() { return process_; }

 private:
  SdlPlatform();
  // Ends what runs beside the program (audio threads, the window). At the
  // end of the program SDL's video stays up: the display connection ends
  // with the process.
  void shut_down();

  SdlEventQueue events_;
  SystemClock clock_;
  SdlTonePlayer tone_;
  SdlWindow window_;
  SdlWaveOut wave_out_;
  PosixFileSystem files_;
  PrivateProfile profile_;
  PosixProcess process_;
  PosixShell shell_;
  Platform platform_;
  bool shut_down_ = false;
};

}  // namespace zorave::platform
