// SPDX-License-Identifier: GPL-3.0-or-later
// The synthesizer's output kept instead of played: every flushed buffer in
// order, so that a text can be turned into one WAV file (11025 samples per
// second, 8 bits, mono).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "synth/speech_output.h"

namespace zorave::synth {

class WaveCapture : public SpeechOutput {
 public:
  void play_sound_and_wait(std::span<const uint8_t> image) override;
  void wait_while_speech_busy() override {}
  void set_playback(const PlaybackSwitches& switches) override { playback_ = switches; }
  void set_pause_lengths(const PauseLengths& pauses) override { pauses_ = pauses; }

  // The samples of every buffer played so far.
  const std::vector<uint8_t>& samples() const { return samples_; }
  // How many buffers were played.
  int buffer_count() const { return buffer_count_; }
  void clear();
  // An in-memory WAV of all the samples: a 44-byte header, then the samples.
  std::vector<uint8_t> wave_image() const;

  const PlaybackSwitches& playback() const { return playback_; }
  const PauseLengths& pause_lengths() const { return pauses_; }

 private:
  std::vector<uint8_t> samples_;
  int buffer_count_ = 0;
  PlaybackSwitches playback_;
  PauseLengths pauses_;
};

}  // namespace zorave::synth
