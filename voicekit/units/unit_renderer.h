// SPDX-License-Identifier: GPL-3.0-or-later
// Renders one unit from espeak-ng: the unit's phonemes inside a carrier,
// cut out where the phoneme events say the unit begins and ends, at the
// system's 11025 samples per second. The voice is a monotone, so that
// every unit has the same pitch and the same pitch period: each voiced
// unit ends at the quietest point of its last period, and shortening it by
// whole periods (the synthesizer's cut length) lands at the same quiet
// point again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "voicekit/espeak_voice.h"

namespace zorave::voicekit {

class UnitRenderer {
 public:
  // Rate in words per minute for every unit.
  static constexpr int kWordsPerMinute = 210;

  explicit UnitRenderer(EspeakVoice& voice);

  // The pitch period of the monotone at 11025 samples per second; 0 when
  // it could not be measured.
  size_t period() const { return period_; }

  // The unit's sound (floating point, not yet level-normalised); false
  // with `error` set when it has no reading or espeak-ng fails on it.
  bool render(std::string_view unit_name, std::vector<float>& sound, std::string& error);

 private:
  size_t measure_period();

  EspeakVoice& voice_;
  size_t period_ = 0;
};

// The lag (in samples, within [shortest, longest]) at which the sound is
// most like itself; 0 when it is too short to tell.
size_t strongest_period(const std::vector<float>& sound, size_t shortest, size_t longest);

// The end, at or before `end` and at most one `period` earlier, where a
// short window of the sound holds the least energy.
size_t quietest_end(const std::vector<float>& sound, size_t end, size_t period);

}  // namespace zorave::voicekit
