// SPDX-License-Identifier: GPL-3.0-or-later
// The wave-out device of the virtual platform: each buffer "plays" for its
// length divided by the byte rate, in virtual time, and comes back through
// the event queue when that time has come. A device holds only the buffers
// still queued: what was heard goes to its listener as each buffer comes
// back (a run is written out as one WAV file that way), and a test that
// looks at everything heard asks the device to keep it.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/events.h"
#include "platform/virtual/virtual_clock.h"
#include "platform/wave_out.h"

namespace zorave::platform {

// One stretch of sound as a device played it. `stream_offset` is where its
// first byte lies in the device's stream, so that the frames of a buffer
// that does not begin on a frame are found.
struct HeardSound {
  WaveFormat format;
  uint64_t start_us = 0;
  uint64_t stream_offset = 0;
  const uint8_t* bytes = nullptr;
  size_t size = 0;
};

// Hears each buffer of which something was heard, once it is back: played
// to its end, or as far as it was heard when a reset or a close cut it.
// Buffers come back in the order they were written, which is the order
// they start in.
class SoundListener {
 public:
  virtual ~SoundListener() = default;
  // `sound` and its bytes last only for the call.
  virtual void heard(const HeardSound& sound) = 0;
};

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
  // Keeps every buffer written from now on, with its bytes, for played();
  // otherwise a buffer is forgotten once it is back, so that a run of any
  // length holds no more than what is queued.
  bool keep_played = false;

  bool is_open() const { return open_; }
  const WaveFormat& format() const { return format_; }
  // Every buffer written while keep_played was set, in order; asking a
  // device that was not told to keep them is a mistake of the caller
  // (std::logic_error).
  const std::vector<PlayedBuffer>& played() const;
  // The buffers still queued, as sounds heard to their end.
  std::vector<HeardSound> queued_sounds() const;
  // The bytes of sound the device holds: those of the queued buffers, and
  // of those kept for played().
  size_t held_bytes() const;
  // Tells `listener` (or nobody: nullptr) of each buffer that comes back.
  void set_listener(SoundListener* listener) { listener_ = listener; }
  int open_attempts() const { return open_attempts_; }
  int opens() const { return opens_; }
  int resets() const { return resets_; }
  // Closes with buffers still queued (they come back as by a reset).
  int closes_while_playing() const { return closes_while_playing_; }
  size_t queued() const { return queue_.size(); }

 private:
  static constexpr size_t kNotKept = static_cast<size_t>(-1);
  struct Queued {
    uint64_t serial = 0;
    size_t kept = kNotKept;        // its record in played_, if kept there
    PlayedBuffer record;           // its record when not kept
    VirtualClock::EventId finish;  // its return on the clock
  };
  PlayedBuffer& record_of(Queued& entry);
  const PlayedBuffer& record_of(const Queued& entry) const;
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
  size_t kept_bytes_ = 0;
  SoundListener* listener_ = nullptr;
  int open_attempts_ = 0;
  int opens_ = 0;
  int resets_ = 0;
  int closes_while_playing_ = 0;
};

}  // namespace zorave::platform
