// SPDX-License-Identifier: GPL-3.0-or-later
// The wave-out device: PCM buffers played in the order they were queued.
// Each buffer comes back as a WaveDone message in the event queue (param1:
// the tag given with it; param2: 0, or the error code of taking it back)
// once its last sample has been handed to the sound hardware.
//
// While the device is open, the buffers queued back to back form one
// continuous stream of bytes: a buffer need not hold whole frames, and a
// frame cut by a buffer's end goes on in the next one. When the device runs
// dry, a frame left incomplete is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "riff/wave_format.h"

namespace zorave::platform {

// A PCM format as the in-memory WAV header states it.
using WaveFormat = riff::PcmFormat;

// The formats every wave-out device plays: 8- or 16-bit PCM, mono or
// stereo, at any rate from 100 to 384000 samples per second.
inline bool is_playable(const WaveFormat& format) {
  return (format.bits_per_sample == 8 || format.bits_per_sample == 16) &&
         (format.channels == 1 || format.channels == 2) && format.samples_per_second >= 100 &&
         format.samples_per_second <= 384000;
}

// Result codes of the device, as the wave player reports them.
namespace wave_result {
inline constexpr int kOk = 0;
inline constexpr int kError = 1;
inline constexpr int kBadDevice = 2;
inline constexpr int kAlreadyInUse = 4;
inline constexpr int kInvalidHandle = 5;
inline constexpr int kNoDriver = 6;
inline constexpr int kNoMemory = 7;
inline constexpr int kBadFormat = 32;
inline constexpr int kStillPlaying = 33;
}  // namespace wave_result

class WaveOut {
 public:
  virtual ~WaveOut() = default;
  // Opens the device for one PCM format; a wave_result code. A device that
  // is open already answers kAlreadyInUse; a format it cannot play,
  // kBadFormat.
  virtual int open(const WaveFormat& format) = 0;
  // Queues a buffer; the memory stays the caller's and must not change
  // until the buffer has come back. A wave_result code; a buffer that was
  // refused does not come back.
  virtual int write(const uint8_t* data, size_t length, uintptr_t tag) = 0;
  // Stops at once: every queued buffer comes back.
  virtual void reset() = 0;
  // Closes the device; buffers still queued come back first.
  virtual void close() = 0;

  // `report` hears, once, the first time the system's sound device cannot
  // be opened, the system's reason (in the system's text). It is called on
  // the thread that opens the device. Devices that cannot fail so ignore it.
  using FailureReport = std::function<void(std::string_view reason)>;
  virtual void on_first_failure(FailureReport report) { static_cast<void>(report); }
};

}  // namespace zorave::platform
