// SPDX-License-Identifier: GPL-3.0-or-later
// From carrier renderings to diphones: the carrier of each pair, the cut
// from the middle of its first phoneme to the middle of its second, the
// pitch marks of a constant-pitch rendering, and the matching of levels at
// the joins.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "mbrolalib/diphone_database.h"
#include "voicekit/espeak_voice.h"
#include "voicekit/mbrola/voice_phonemes.h"

namespace zorave::voicekit::mbrola {

// The phoneme text espeak-ng renders for a pair, and where in its phoneme
// sequence the pair's two phonemes stand.
struct Carrier {
  std::string text;
  int phonemes = 0;  // phonemes in the text
  int left = -1;     // index of the first of the pair, -1 for the leading silence
  int right = -1;    // index of the second, -1 for the closing silence
};
Carrier carrier_for(const DiphonePair& pair);
// The carriers to try for a pair, the usual one first: after it, the pair
// at the end of the word, where espeak-ng keeps a consonant before a glide
// that it merges inside a word ("lh" then the final "w" of "filho"), and
// with the glides as espeak-ng's reduced final vowels.
std::vector<Carrier> carriers_for(const DiphonePair& pair);

// Phoneme marks without espeak-ng's pauses and marks of its own (";").
std::vector<PhonemeMark> spoken_marks(const std::vector<PhonemeMark>& marks);

// The period of a constant-pitch voiced sound, in samples (0: none found).
int estimate_period(const std::vector<float>& samples, int lowest, int highest);

// Pitch marks over a whole rendering whose voiced parts have `period`: the
// first period of each voiced stretch at its largest peak, each next one
// where the period before it repeats best, so that every mark of a stretch
// falls at the same point of the period.
std::vector<zorave::mbrola::PitchMark> pitch_marks(const std::vector<float>& samples, int period);

// Cuts the pair out of a rendering (samples at the database's rate, with
// `marks` at that rate and `silence` samples of silence added at each end);
// nothing when the phoneme marks do not match the carrier. The diphone
// keeps one and a half periods of the rendering on each side. A first
// phoneme other than a stop that falls silent before the second begins ends
// with its sound: the silence goes to the second (the closure of a stop
// after a vowel). A stop is cut in the middle of its closure (up to its
// release), where the closure lasts 5 ms or more.
std::optional<zorave::mbrola::DiphoneRecording> cut_diphone(const DiphonePair& pair,
                                                            const Carrier& carrier,
                                                            const std::vector<float>& samples,
                                                            const std::vector<PhonemeMark>& marks,
                                                            int period, int silence);

// Scales every diphone so that at each join its level is the mean level of
// that phoneme's middle over the database.
void match_levels(std::vector<zorave::mbrola::DiphoneRecording>& diphones, int edge);

}  // namespace zorave::voicekit::mbrola
