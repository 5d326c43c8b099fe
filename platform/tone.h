// SPDX-License-Identifier: GPL-3.0-or-later
// The simple sound player: one small in-memory WAV played in a loop, in the
// background, until it is stopped or replaced.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorave::platform {

class TonePlayer {
 public:
  virtual ~TonePlayer() = default;
  // Starts looping the WAV image (a 44-byte PCM header and its samples),
  // replacing whatever was playing. The image must stay valid until stop().
  virtual void play_looping(const uint8_t* image, size_t size) = 0;
  virtual void stop() = 0;
};

}  // namespace zorave::platform
