// SPDX-License-Identifier: GPL-3.0-or-later
// Touch tones: the telephone tone of every dialling character of a text,
// played from the recordings "dtmf_0" to "dtmf_9", "dtmf_#" and "dtmf_X"
// (the star) of the built-in synthesizer's letters directory.
#pragma once

#include <string>
#include <string_view>

#include "audio/wave_player.h"
#include "console/console.h"
#include "talk/sound_log.h"
#include "talk/speech.h"

namespace zorave::talk {

class TouchTones {
 public:
  static constexpr uint32_t kAfterToneMs = 100;
  static constexpr uint32_t kCommaMs = 1000;

  TouchTones(TalkingServices& talk, audio::WavePlayer& player, console::Console& console,
             SoundLog& log)
      : talk_(talk), player_(player), console_(console), log_(log) {}

  // Digits, "#" and "*" are heard, each followed by a short silence; a comma
  // is a pause of a second; every other character is passed over.
  void play_touch_tones(std::string_view text);

  // The recording of a dialling character, or "" for any other character.
  std::string tone_file(char character) const;

 private:
  void delay(uint32_t milliseconds);

  TalkingServices& talk_;
  audio::WavePlayer& player_;
  console::Console& console_;
  SoundLog& log_;
};

}  // namespace zorave::talk
