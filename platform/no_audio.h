// SPDX-License-Identifier: GPL-3.0-or-later
// The audio driver "none", for machines without sound: the wave-out device
// opens in every playable format and gives each buffer back at once, as a
// device that has played it, so every caller runs its whole course (a
// sound "plays" in no time and ends as usual); the simple sound player and
// the beep are silent.
#pragma once

#include "platform/audio_driver.h"

namespace zorave::platform {

class NoWaveOut : public WaveOut {
 public:
  explicit NoWaveOut(EventQueue& events) : events_(events) {}
  int open(const WaveFormat& format) override;
  int write(const uint8_t* data, size_t length, uintptr_t tag) override;
  void reset() override {}
  void close() override { open_ = false; }

 private:
  EventQueue& events_;
  bool open_ = false;
};

class NoTonePlayer : public TonePlayer {
 public:
  void play_looping(const uint8_t*, size_t) override {}
  void stop() override {}
};

class NoAudio : public AudioDriver {
 public:
  explicit NoAudio(EventQueue& events) : wave_out_(events) {}
  WaveOut& wave_out() override { return wave_out_; }
  TonePlayer& tone() override { return tone_; }

 private:
  NoWaveOut wave_out_;
  NoTonePlayer tone_;
};

}  // namespace zorave::platform
