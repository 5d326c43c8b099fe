// SPDX-License-Identifier: GPL-3.0-or-later
// What the built-in synthesizer needs of the talking services: playing a
// finished buffer and waiting for it, waiting while speech is busy, and
// taking the playback switches and pause lengths of the current speed.
#pragma once

#include <cstdint>
#include <span>

#include "synth/settings.h"

namespace zorave::synth {

class SpeechOutput {
 public:
  virtual ~SpeechOutput() = default;
  // Plays an in-memory WAV (header and samples) and waits until nothing is
  // busy; a key typed by the user cuts it short.
  virtual void play_sound_and_wait(std::span<const uint8_t> image) = 0;
  // Waits while a sound plays, blocking until the next window message
  // between checks.
  virtual void wait_while_speech_busy() = 0;
  // The wave player's period cutting and quick playback for the speed.
  virtual void set_playback(const PlaybackSwitches& switches) = 0;
  // The pauses the talking services make after punctuation.
  virtual void set_pause_lengths(const PauseLengths& pauses) = 0;
};

}  // namespace zorave::synth
