// SPDX-License-Identifier: GPL-3.0-or-later
// The simple sound player on SDL2's audio: a WAV image looped from memory
// through an audio device of its own, which needs no window. It also sounds
// the window's warning beep, once, over whatever tone is playing. SDL's
// audio is started with the first sound; without an audio device nothing
// is heard and nothing fails.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/tone.h"

namespace zorave::platform {

class SdlTonePlayer : public TonePlayer {
 public:
  SdlTonePlayer() = default;
  ~SdlTonePlayer() override { close(); }
  SdlTonePlayer(const SdlTonePlayer&) = delete;
  SdlTonePlayer& operator=(const SdlTonePlayer&) = delete;

  void play_looping(const uint8_t* image, size_t size) override;
  void stop() override;
  void beep();
  // Closes the device and ends SDL's audio for this player.
  void close();

 private:
  static void on_audio(void* self, uint8_t* stream, int length);
  void fill(int16_t* out, size_t frames);
  // Opens (or reopens) the device at `rate`; false without a device.
  bool open_device(int rate);

  bool subsystem_started_ = false;
  SDL_AudioDeviceID device_ = 0;
  int rate_ = 0;
  // Shared with the audio thread while the device is locked.
  std::vector<int16_t> loop_;
  size_t position_ = 0;
  std::vector<int16_t> once_;
  size_t once_position_ = 0;
};

// The samples of a PCM WAV image as 16-bit mono (the first channel of
// each frame), with its rate; empty when the image is not one. Nothing
// past `size` bytes is read.
std::vector<int16_t> wave_image_samples(const uint8_t* image, size_t size, int& rate);

}  // namespace zorave::platform
