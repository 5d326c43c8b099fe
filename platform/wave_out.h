// The wave-out device: PCM buffers played in the order they were queued.
// Each buffer comes back as a WaveDone message in the event queue (param1:
// the tag given with it; param2: 0, or the error code of taking it back)
// once its last sample has been handed to the sound hardware.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorave::platform {

struct WaveFormat {
  uint32_t samples_per_second = 0;
  uint16_t bits_per_sample = 0;
  uint16_t channels = 0;
  bool operator==(const WaveFormat&) const = default;
};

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
  // Opens the device for one PCM format; a wave_result code.
  virtual int open(const WaveFormat& format) = 0;
  // Queues a buffer; the memory stays the caller's and must not change
  // until the buffer has come back. A wave_result code.
  virtual int write(const uint8_t* data, size_t length, uintptr_t tag) = 0;
  // Stops at once: every queued buffer comes back.
  virtual void reset() = 0;
  virtual void close() = 0;
};

}  // namespace zorave::platform
