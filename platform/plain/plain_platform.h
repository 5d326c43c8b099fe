// The plain terminal platform: real time, standard input and output, real
// files. Used when no better front end is available.
#pragma once

#include "platform/plain/plain_terminal.h"
#include "platform/plain/terminal_window.h"
#include "platform/platform.h"
#include "platform/posix/posix_event_queue.h"
#include "platform/posix/posix_files.h"
#include "platform/posix/posix_process.h"
#include "platform/posix/private_profile.h"
#include "platform/posix/system_clock.h"
#include "platform/sdl/sdl_tone.h"
#include "platform/sdl/sdl_wave_out.h"

namespace zorave::platform {

class PlainPlatform {
 public:
  PlainPlatform();
  Platform& platform() { return platform_; }

 private:
  // Reads what standard input has; false when it has ended.
  bool read_input();

  TerminalMode terminal_;
  PosixEventQueue events_;
  SdlWaveOut wave_out_{events_};
  InputDecoder decoder_{events_};
  SystemClock clock_;
  TerminalWindow window_{events_};
  SdlTonePlayer tone_;
  PosixFileSystem files_;
  PrivateProfile profile_;
  PosixProcess process_;
  Platform platform_;
};

}  // namespace zorave::platform
