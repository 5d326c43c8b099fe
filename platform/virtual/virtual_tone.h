// SPDX-License-Identifier: GPL-3.0-or-later
// The simple sound player of the virtual platform: nothing sounds; every
// tone is recorded with the virtual times it started and stopped.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/clock.h"
#include "platform/tone.h"

namespace zorave::platform {

class VirtualTonePlayer : public TonePlayer {
 public:
  struct Tone {
    std::vector<uint8_t> image;  // the WAV image as it was handed over
    uint64_t start_ms = 0;
    std::optional<uint64_t> stop_ms;  // unset while it still plays
    // Samples from the start of one period of the square wave to the next
    // (the recording starts each period with its low half); 0 when the
    // image holds no such wave.
    int period() const;
  };

  explicit VirtualTonePlayer(const Clock& clock) : clock_(clock) {}

  void play_looping(const uint8_t* image, size_t size) override;
  void stop() override;

  const std::vector<Tone>& tones() const { return tones_; }
  bool playing() const { return !tones_.empty() && !tones_.back().stop_ms; }

 private:
  const Clock& clock_;
  std::vector<Tone> tones_;
};

}  // namespace zorave::platform
