// SPDX-License-Identifier: GPL-3.0-or-later
// The wave-out device of Windows: the system's default device (the wave
// mapper), opened in the sound's own format, with each finished buffer
// told as MM_WOM_DONE to a window of the program's thread. The console
// window takes those messages while it exists (through its message hook);
// without it, a message-only window of this device's own does. Either way
// the thread's message pump dispatches them inside the program's waits,
// and the device then unprepares the buffer's header and posts the buffer
// back as a WaveDone message, with the code of unpreparing it.
//
// The system plays whole frames of each buffer only. So that a frame cut
// by a buffer's end goes on in the next buffer, the device hands the
// system each buffer's whole frames and keeps the bytes of a frame left
// open; the next buffer's first bytes complete it in a one-frame header of
// its own, queued before that buffer's frames.
#pragma once

#include <windows.h>
// After windows.h, whose types it uses.
#include <mmsystem.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/events.h"
#include "platform/wave_out.h"
#include "platform/win32/win32_console_handle.h"
#include "platform/win32/win32_message_window.h"

namespace zorave::platform {

class Win32WaveOut : public WaveOut {
 public:
  // How many buffers may be with the device at once.
  static constexpr size_t kHeaderCount = 16;

  // `console` is the console window of a windowed platform, or nullptr.
  Win32WaveOut(EventQueue& events, Win32ConsoleHandle* console);
  ~Win32WaveOut() override;
  Win32WaveOut(const Win32WaveOut&) = delete;
  Win32WaveOut& operator=(const Win32WaveOut&) = delete;

  // The first time the system refuses to open its device for a reason
  // other than its being in use, says so on standard error with the
  // system's text, and tells the report given to on_first_failure.
  int open(const WaveFormat& format) override;
  int write(const uint8_t* data, size_t length, uintptr_t tag) override;
  void reset() override;
  void close() override;
  void on_first_failure(FailureReport report) override { failure_report_ = std::move(report); }

  bool is_open() const { return device_ != nullptr; }
  // The window the open device notifies; nullptr while it is closed.
  HWND notified_window() const { return is_open() ? notified_ : nullptr; }

 private:
  static constexpr size_t kLargestFrame = 4;  // 16-bit stereo

  // One buffer with the device: its own whole frames, after the frame that
  // the buffer before it left open.
  struct Slot {
    WAVEHDR joint{};
    WAVEHDR frames{};
    std::array<uint8_t, kLargestFrame> joint_bytes{};
    bool joint_queued = false;
    bool frames_queued = false;
    uintptr_t tag = 0;
    uint64_t order = 0;  // when it was queued, to give buffers back in order
    // Whether it comes back (not when the system refused part of it).
    bool comes_back = true;
    uintptr_t outcome = 0;  // the first failure of unpreparing its headers
    bool queued() const { return joint_queued || frames_queued; }
  };

  // The window for the device's notifications: the console's when it
  // exists, else one of our own; nullptr when none can be made.
  HWND notification_window();
  // Prepares and writes one header; a wave_result code.
  int queue_header(WAVEHDR& header, const uint8_t* data, size_t length);
  // MM_WOM_DONE: `header` came back from the device.
  void buffer_done(LPARAM header);
  // Unprepares one of the slot's headers, and posts its buffer back once
  // both are back.
  void header_back(Slot& slot, WAVEHDR& header);
  void post_back(Slot& slot);
  bool any_queued() const;
  // Drops the notifications of a closed device still waiting in the
  // thread's queue: their buffers were given back when it closed.
  void discard_notifications();
  void report_failure(const std::string& reason);

  EventQueue& events_;
  Win32ConsoleHandle* console_;
  std::unique_ptr<Win32MessageWindow> own_window_;
  FailureReport failure_report_;
  bool failure_reported_ = false;

  HWAVEOUT device_ = nullptr;
  HWND notified_ = nullptr;
  size_t frame_size_ = 1;
  // The bytes of the frame the last buffer left open.
  std::array<uint8_t, kLargestFrame> open_frame_{};
  size_t open_frame_length_ = 0;
  std::array<Slot, kHeaderCount> slots_{};
  uint64_t next_order_ = 0;
};

}  // namespace zorave::platform
