// SPDX-License-Identifier: GPL-3.0-or-later
// The wave-out device on SDL2's audio: a device opened in the sound's own
// format (SDL converts where the hardware cannot take it), fed from the
// queued buffers by SDL's audio thread. Each buffer is posted back as a
// WaveDone message as soon as its last byte has been handed to the device;
// the device's own buffer holds about 10 ms, so a reset is heard at once.
//
// Closing an SDL device blocks for a few of its periods while it drains, so
// close() only silences it and gives every buffer back; the SDL device
// itself lingers, silent, and is closed by a helper thread once it has been
// idle for a while, or at once when a sound of another format needs the
// device. A sound of the same format that follows soon finds it still open.
//
// SDL's audio subsystem is started with the first open, and works with its
// "disk" and "dummy" drivers as well (SDL_AUDIODRIVER).
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/events.h"
#include "platform/wave_out.h"

namespace zorave::platform {

class SdlWaveOut : public WaveOut {
 public:
  static constexpr std::chrono::milliseconds kLinger{2000};

  // `events` must take posts from any thread. An idle SDL device is closed
  // after `linger`.
  explicit SdlWaveOut(EventQueue& events, std::chrono::milliseconds linger = kLinger)
      : events_(events), linger_(linger) {}
  ~SdlWaveOut() override;
  SdlWaveOut(const SdlWaveOut&) = delete;
  SdlWaveOut& operator=(const SdlWaveOut&) = delete;

  // The first time no SDL device can be opened, says so on standard error
  // with SDL's reason, and tells the report given to on_first_failure.
  int open(const WaveFormat& format) override;
  int write(const uint8_t* data, size_t length, uintptr_t tag) override;
  void reset() override;
  void close() override;
  void on_first_failure(FailureReport report) override { failure_report_ = std::move(report); }

  // Whether an SDL device is open (playing, or lingering silent).
  bool holds_sdl_device();
  // How many times the device asked for sound and got some, or got only
  // silence, since it was made (for measuring how fast a reset is heard).
  uint64_t sounding_callbacks() const { return sounding_callbacks_.load(); }
  uint64_t silent_callbacks() const { return silent_callbacks_.load(); }

  // The device buffer, in frames, for a rate: the power of two nearest to
  // 10 ms of sound.
  static uint16_t device_frames(uint32_t samples_per_second);

 private:
  static constexpr size_t kQueueCapacity = 16;
  struct Queued {
    const uint8_t* data = nullptr;
    size_t length = 0;
    size_t handed = 0;  // bytes given to the device so far
    uintptr_t tag = 0;
  };

  // SDL's audio callback.
  static void on_audio(void* self, uint8_t* stream, int length);
  void fill(uint8_t* out, size_t length);
  // With queue_mutex_ held.
  void pop_and_return();
  void return_all();
  // With control_mutex_ held; SDL's reason of a failure goes into `failure`.
  int open_device(const WaveFormat& format, std::string& failure);
  int open_sdl_device(const WaveFormat& format, std::string& failure);
  void close_sdl_device();
  void close_when_idle();

  EventQueue& events_;
  const std::chrono::milliseconds linger_;
  // Used only by the thread that opens the device.
  FailureReport failure_report_;
  bool failure_reported_ = false;

  // The SDL device and what the helper thread needs to know of it.
  std::mutex control_mutex_;
  std::condition_variable idle_changed_;
  bool subsystem_started_ = false;
  uint32_t sdl_device_ = 0;  // SDL's device id; 0 while none is open
  WaveFormat sdl_format_;
  bool open_ = false;  // open as this device, not only lingering
  std::optional<std::chrono::steady_clock::time_point> idle_since_;
  bool ending_ = false;
  std::thread closer_;

  // The queue, shared with SDL's audio thread.
  std::mutex queue_mutex_;
  uint8_t silence_ = 0;
  std::array<Queued, kQueueCapacity> queue_{};
  size_t head_ = 0;
  size_t count_ = 0;
  std::atomic<uint64_t> sounding_callbacks_{0};
  std::atomic<uint64_t> silent_callbacks_{0};
};

}  // namespace zorave::platform
