// SPDX-License-Identifier: GPL-3.0-or-later
// The simple sound player of Windows: the system plays the WAV image
// straight from memory, in the background, over and over, until it is
// given another sound or none at all.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/tone.h"

namespace zorave::platform {

class Win32TonePlayer : public TonePlayer {
 public:
  Win32TonePlayer() = default;
  ~Win32TonePlayer() override { stop(); }
  Win32TonePlayer(const Win32TonePlayer&) = delete;
  Win32TonePlayer& operator=(const Win32TonePlayer&) = delete;

  // An image shorter than its RIFF header says is not played (whatever
  // played stops all the same).
  void play_looping(const uint8_t* image, size_t size) override;
  // Plays nothing, which ends the loop.
  void stop() override;
  // The system's warning beep.
  void beep();
  // Whether the system took the last image.
  bool is_playing() const { return playing_; }

 private:
  bool playing_ = false;
};

}  // namespace zorave::platform
