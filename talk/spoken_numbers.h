// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers, dates and times heard from word recordings: the recordings of a
// number's words are joined into one continuous sound.
#pragma once

#include <array>
#include <string_view>

#include "platform/clock.h"
#include "platform/files.h"
#include "talk/speech.h"

namespace zorave::talk {

class SpokenNumbers : public NumberSpeaker {
 public:
  static constexpr size_t kSoundArea = 30000;

  SpokenNumbers(TalkingServices& talk, platform::FileSystem& files, platform::Clock& clock,
                SoundLog& log)
      : talk_(talk), files_(files), clock_(clock), log_(log) {}

  void speak_number_words(std::string_view words, bool feminine) override;
  void speak_date(int day, int month, int year);
  void speak_time(int hour, int minute);
  void speak_current_date();
  void speak_current_time();

 private:
  // Adds one word recording's samples, playing what is collected first when
  // they would not fit.
  void collect(const std::string& name);
  void play_collected();

  TalkingServices& talk_;
  platform::FileSystem& files_;
  platform::Clock& clock_;
  SoundLog& log_;
  std::array<uint8_t, audio::kWaveHeaderSize + kSoundArea> sound_{};
  std::array<uint8_t, kSoundArea> word_{};  // the samples of the word being added
  size_t collected_ = 0;
};

// 0 = Sunday .. 6 = Saturday, in the proleptic Gregorian calendar.
int day_of_week(int day, int month, int year);

}  // namespace zorave::talk
