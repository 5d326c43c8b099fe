// The wave-out device of the virtual platform: each buffer "plays" for its
// length divided by the byte rate, in virtual time, and comes back through
// the event queue when that time has come. Every buffer is recorded with
// its format, its start and its bytes, so that tests can look at what was
// heard and a run can be written out as one WAV file.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/events.h"
#include "platform/virtual/virtual_clock.h"
#include "platform/wave_out.h"

namespace zorave::platform {

struct PlayedBuffer {
  WaveFormat format;
  uint64_t start_us = 0;       // virtual time its first byte sounds
  uint64_t stream_offset = 0;  // bytes of the stream queued before it
  std::vector<uint8_t> bytes;  // as written
  size_t heard = 0;            // bytes heard: all, or fewer when a reset cut it
  uintptr_t tag = 0;
};

class VirtualWaveOut : public WaveOut {
 public:
  VirtualWaveOut(VirtualClock& clock, EventQueue& events) : clock_(clock), events_(events) {}

  int open(const WaveFormat& format) override;
  int write(const uint8_t* data, size_t length, uintptr_t tag) override;
  void reset() override;
  void close() override;

  // Simulation knobs for tests.
  int busy_opens = 0;                    // open answers "already in use" this many more times
  int open_failure = wave_result::kOk;   // any other code: open fails with it
  int write_failure = wave_result::kOk;  // any other code: write refuses with it
  uintptr_t return_error = 0;            // the error code buffers come back with

  bool is_open() const { return open_; }
  const WaveFormat& format() const { return format_; }
  const std::vector<PlayedBuffer>& played() const { return played_; }
  int open_attempts() const { return open_attempts_; }
  int opens() const { return opens_; }
  int resets() const { return resets_; }
  // Closes with buffers still queued (they come back as by a reset).
  int closes_while_playing() const { return closes_while_playing_; }
  size_t queued() const { return queue_.size(); }

 private:
  struct Queued {
    uint64_t serial;
    size_t record;
    VirtualClock::EventId finish;  // its return on the clock
  };
  void finish(uint64_t serial);
  void give_back(const Queued& entry);
  void return_all();

  VirtualClock& clock_;
  EventQueue& events_;
  bool open_ = false;
  WaveFormat format_;
  // The stream of back-to-back buffers: when it started, and its bytes so far.
  uint64_t stream_start_ms_ = 0;
  uint64_t stream_bytes_ = 0;
  std::deque<Queued> queue_;
  uint64_t next_serial_ = 0;
  std::vector<PlayedBuffer> played_;
  int open_attempts_ = 0;
  int opens_ = 0;
  int resets_ = 0;
  int closes_while_playing_ = 0;
};

}  // namespace zorave::platform
