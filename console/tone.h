// SPDX-License-Identifier: GPL-3.0-or-later
// Tones of the braille keyboard: a square wave recorded in memory, played in
// a loop by the platform's simple sound player until it is stopped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/tone.h"

namespace zorave::console {

inline constexpr size_t kToneRecordingSize = 11071;

// The recording of a tone of `frequency` Hz (kept to 1..11025): an 8-bit
// mono WAV image at 11025 samples per second, just under one second long,
// in a buffer of kToneRecordingSize bytes.
std::vector<uint8_t> tone_recording(int frequency);

class ToneSounder {
 public:
  explicit ToneSounder(platform::TonePlayer& player) : player_(player) {}
  // Starts a looping tone, replacing any tone still playing.
  void sound_tone(int frequency);
  // Stops the tone and frees its recording.
  void stop_tone();

 private:
  platform::TonePlayer& player_;
  std::vector<uint8_t> recording_;
};

}  // namespace zorave::console
