// SPDX-License-Identifier: GPL-3.0-or-later
// Phoneme timing: every phoneme of the list gets its duration and up to one
// pitch target, as a line of the synthesizer's phoneme input.
#pragma once

#include <string>
#include <vector>

#include "mbrolavoice/letter_rules.h"
#include "mbrolavoice/prosody.h"

namespace zorave::mbrolavoice {

class PhonemeTiming {
 public:
  PhonemeTiming(const Prosody& prosody, const DiphoneList& diphones)
      : prosody_(prosody), diphones_(diphones) {}

  // The factors are held to what a listener can still follow: durations
  // from that of engine speed 10 (2/15, six times faster than the normal
  // 0.8) to three times slower than normal (2.4), pitch from an octave down
  // (0.5) to an octave up (2). Beyond them the nearest bound holds; for a
  // factor that is no number, the lower one.
  static constexpr double kFastestDurationFactor = 0.8 - 10 / 15.0;
  static constexpr double kSlowestDurationFactor = 2.4;
  static constexpr double kLowestPitchFactor = 0.5;
  static constexpr double kHighestPitchFactor = 2.0;

  std::vector<std::string> phoneme_timing(const PhonemeList& phonemes, double duration_factor,
                                          double pitch_factor);

 private:
  static constexpr size_t kNameCapacity = 255;
  const Prosody& prosody_;
  const DiphoneList& diphones_;
  // The last phoneme processed; it carries over from one text to the next.
  std::string current_;
};

}  // namespace zorave::mbrolavoice
