// SPDX-License-Identifier: GPL-3.0-or-later
// The windowed platform on Windows: the console window of win32_window.h
// with its keyboard, real time, the system's message box and the Windows
// services; its sound comes from the audio driver it is given. The window's
// handle and message hooks are reachable through the event queue
// (Win32EventQueue::console_handle()), which every audio driver is made
// with.
#pragma once

#include <memory>

#include "platform/audio_driver.h"
#include "platform/platform.h"
#include "platform/second_keys.h"
#include "platform/win32/win32_clock.h"
#include "platform/win32/win32_event_queue.h"
#include "platform/win32/win32_message_box.h"
#include "platform/win32/win32_services.h"
#include "platform/win32/win32_window.h"

namespace zorave::platform {

class Win32Platform {
 public:
  explicit Win32Platform(const MakeAudioDriver& make_audio);
  ~Win32Platform();
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  Platform& platform() { return platform_; }
  // The second combinations of the keys a Linux desktop keeps; Windows
  // delivers the keys themselves, and the second ones work as well.
  void set_second_keys(SecondKeys keys) { window_.set_second_keys(std::move(keys)); }
  Win32Window& window() { return window_; }
  Win32EventQueue& events() { return events_; }

 private:
  // Ends what runs beside the program (sound) and the window.
  void shut_down();

  Win32Services services_;
  Win32EventQueue events_;
  Win32Clock clock_;
  Win32Window window_{events_};
  std::unique_ptr<AudioDriver> audio_;
  Win32MessageBox message_box_;
  Platform platform_;
  bool shut_down_ = false;
};

}  // namespace zorave::platform
