// SPDX-License-Identifier: GPL-3.0-or-later
// Everything a virtual run made audible, mixed into one WAV file in virtual
// time: 16-bit mono at 22050 samples per second, silence where nothing
// sounded, as long as the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "platform/virtual/virtual_wave_out.h"
#include "platform/wave_out.h"

namespace zorave::platform {

inline constexpr uint32_t kRecordingRate = 22050;

// What the device played, as far as it was heard (a device told to keep
// what it played).
std::vector<HeardSound> heard_sounds(const VirtualWaveOut& device);

// Mixes the sounds into 16-bit mono samples at kRecordingRate covering
// [first_sample, first_sample + count) of the run.
void mix_sounds(const std::vector<HeardSound>& sounds, uint64_t first_sample, size_t count,
                int16_t* out);

// Writes the mix of a run of `length_ms` to `path` (UTF-8); sounds that go
// on past the end are cut there. False when the file could not be written.
bool write_audio_recording(const std::string& path, const std::vector<HeardSound>& sounds,
                           uint64_t length_ms);

// Writes the mix of a run to a WAV file while the run goes on: each sound
// is mixed in as it comes, and the samples that no later sound can reach
// are written out, so that only the sounds still being mixed are held. The
// header's sizes are written at the end.
class AudioRecorder : public SoundListener {
 public:
  // Makes (or empties) the file at `path` (UTF-8).
  explicit AudioRecorder(const std::string& path);

  // Sounds come in the order they start; one never starts before the
  // start of the one before it.
  void heard(const HeardSound& sound) override;
  // Adds the sounds still playing, writes the run up to `length_ms` (sounds
  // that go on past it are cut there) and the header, and closes the file.
  // False when the file could not be written. Sounds heard after it are
  // not recorded.
  bool finish(const std::vector<HeardSound>& still_playing, uint64_t length_ms);
  // The bytes of sound held for mixing.
  size_t held_bytes() const;

 private:
  struct Pending {
    std::vector<uint8_t> bytes;
    HeardSound sound;  // over `bytes`
  };
  void add(const HeardSound& sound);
  void write_until(uint64_t end_sample);

  std::ofstream file_;
  bool finished_ = false;
  bool written_well_ = false;
  std::deque<Pending> pending_;  // in the order they came
  uint64_t written_samples_ = 0;
  std::vector<int16_t> chunk_;
  std::vector<uint8_t> chunk_bytes_;
};

}  // namespace zorave::platform
