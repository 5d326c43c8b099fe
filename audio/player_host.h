// SPDX-License-Identifier: GPL-3.0-or-later
// What the wave player and the speech engines need of the program around
// them: the key queue to stop on a key and whether a key stops sound, the
// message pump that brings finished buffers back, the pumped delay they
// wait with, and the standard output and line input on which a device
// error is shown and acknowledged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zorave::audio {

class PlayerHost {
 public:
  // Told of each buffer the device gives back: its tag and the error code
  // of taking it back (0 when none).
  using WaveDoneHook = std::function<void(uintptr_t, uintptr_t)>;

  virtual ~PlayerHost() = default;
  // Runs the message pump; true when a key byte is waiting.
  virtual bool key_available() = 0;
  virtual void message_pump() = 0;
  // Waits `milliseconds`, running the message pump.
  virtual void pumped_delay(uint32_t milliseconds) = 0;
  // Where the device's buffer-done messages go from now on.
  virtual void set_wave_out_done_hook(WaveDoneHook hook) = 0;
  // Writes text on the standard output, without a line end.
  virtual void write(std::string_view text) = 0;
  // Waits until the user enters a line; its length.
  virtual size_t plain_line_input(std::string& line, size_t capacity) = 0;
};

}  // namespace zorave::audio
