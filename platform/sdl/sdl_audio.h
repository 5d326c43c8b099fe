// SPDX-License-Identifier: GPL-3.0-or-later
// The audio driver on SDL2's audio devices: the wave-out device and the
// simple sound player, each on a device of its own (no window needed).
// SDL's audio starts its event subsystem too, whose signal handlers would
// turn an interrupt into an event that a program without a window never
// reads: the program's signals keep their usual meaning.
#pragma once

#include "platform/audio_driver.h"
#include "platform/sdl/sdl_tone.h"
#include "platform/sdl/sdl_wave_out.h"

namespace zorave::platform {

class SdlAudio : public AudioDriver {
 public:
  explicit SdlAudio(EventQueue& events) : wave_out_(events) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  }
  WaveOut& wave_out() override { return wave_out_; }
  TonePlayer& tone() override { return tone_; }
  void beep() override { tone_.beep(); }
  void close() override {
    wave_out_.close();
    tone_.close();
  }

 private:
  SdlWaveOut wave_out_;
  SdlTonePlayer tone_;
};

}  // namespace zorave::platform
