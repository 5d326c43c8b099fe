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
