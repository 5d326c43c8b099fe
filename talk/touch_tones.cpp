// SPDX-License-Identifier: GPL-3.0-or-later
#include "talk/touch_tones.h"

namespace zorave::talk {

// Turns a text into telephone tones one character at a time: a comma becomes a pause, while a
// dialling character is looked up, played, waited for and followed by a short gap. An empty file
// name marks a character to skip. Each pause is logged before it is waited out.
std::string TouchTones::tone_file(char character) const {
  const bool dialled = (character >= '0' && character <= '9') || character == '#';
  if (!dialled && character != '*') return std::string();
  const char name = character == '*' ? 'X' : character;
  return talk_.character_directory + "dtmf_" + std::string(1, name) + ".wav";
}

void TouchTones::play_touch_tones(std::string_view text) {
  // Tones keep their own pitch.
  audio::Playback tones = player_.settings();
  // Only this local copy changes, so the player's own settings stay as they were.
  tones.quick_playback = false;
  for (const char character : text) {
    // Upper-casing changes none of the dialling characters.
    if (character == ',') {
      delay(kCommaMs);
      continue;
    }
    const std::string file = tone_file(character);
    if (file.empty()) continue;
    log_.wave(file, player_.play_wave_file(file, tones));
    talk_.wait_while_speech_busy();
    delay(kAfterToneMs);
  }
}

void TouchTones::delay(uint32_t milliseconds) {
  log_.pause(static_cast<int>(milliseconds));
  console_.pumped_delay(milliseconds);
}

}  // namespace zorave::talk
