// SPDX-License-Identifier: GPL-3.0-or-later
// The text terminal platform: the console drawn in the terminal the
// program runs in, its keys read from standard input, real time, real
// files, the desktop's clipboard when there is one, and sound from the
// audio driver it is given (SDL's audio devices by default; no window is
// opened for them).
#pragma once

#include <memory>

#include "platform/audio_driver.h"
#include "platform/platform.h"
#include "platform/posix/posix_event_queue.h"
#include "platform/posix/posix_services.h"
#include "platform/posix/system_clock.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/term/terminal_clipboard.h"
#include "platform/term/terminal_keys.h"
#include "platform/term/terminal_message_box.h"
#include "platform/term/terminal_mode.h"
#include "platform/term/terminal_window.h"

namespace zorave::platform {

// The terminal on standard input and output.
class StandardTerminal : public TerminalDevice {
 public:
  explicit StandardTerminal(TerminalMode& mode) : mode_(mode) {}
  void write(std::string_view bytes) override;
  // The terminal's size; 80 x 25 when standard output is no terminal.
  Size size() override;
  void enter_screen() override { mode_.enter_screen(); }
  void leave_screen() override { mode_.leave_screen(); }

 private:
  TerminalMode& mode_;
};

class TermPlatform {
 public:
  explicit TermPlatform(const MakeAudioDriver& make_audio = SdlPlatform::make_sdl_audio);
  Platform& platform() { return platform_; }
  // The second combinations of the keys the desktop keeps for itself.
  void set_second_keys(SecondKeys keys) { decoder_.set_second_keys(std::move(keys)); }

 private:
  // Reads what standard input has; false when it has ended.
  bool read_input();
  // Reads once and decodes; false when the input has ended.
  bool read_once();
  // Handles what the signal handlers reported.
  bool read_signals();
  void post(MessageType type);

  TerminalMode terminal_;
  StandardTerminal device_{terminal_};
  PosixEventQueue events_;
  std::unique_ptr<AudioDriver> audio_;
  TerminalKeyDecoder decoder_{events_};
  SystemClock clock_;
  TerminalClipboard clipboard_;
  TerminalWindow window_{events_, device_, clipboard_};
  TerminalMessageBox message_box_{events_, device_, window_};
  PosixServices posix_;
  Platform platform_;
  bool input_is_terminal_ = false;
};

}  // namespace zorave::platform
