// SPDX-License-Identifier: GPL-3.0-or-later
#include "voicekit/units/unit_renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "voicekit/sound_shaping.h"
#include "voicekit/units/unit_spelling.h"

namespace zorave::voicekit {
namespace {

// About 2 ms faded in at the start of each unit and out at its end.
constexpr size_t kUnitFade = 22;
// The window whose energy picks the quiet end of a unit.
constexpr size_t kQuietWindow = 8;
// Below this share of a unit's peak its ends count as silence: espeak-ng
// lets a vowel die away before the closure of the next stop, and a vowel
// at the start of a carrier begins after a short silence.
constexpr float kQuietShare = 0.05f;
constexpr size_t kQuietMargin = 22;
// Pitch periods looked for: 60 to 250 Hz at 11025 samples per second.
constexpr size_t kShortestPeriod = 44;
constexpr size_t kLongestPeriod = 184;

// The phonemes of a rendering: pauses ("_" names) left out, and the ";"
// that espeak-ng puts after an i before another vowel, which only changes
// how the i sounds.
std::vector<PhonemeMark> spoken_marks(const std::vector<PhonemeMark>& marks) {
  std::vector<PhonemeMark> out;
  for (const PhonemeMark& mark : marks) {
    if (!mark.name.empty() && mark.name[0] != '_' && mark.name != ";") out.push_back(mark);
  }
  return out;
}

bool marks_match(const std::vector<PhonemeMark>& marks, const Carrier& carrier) {
  if (marks.size() != carrier.phonemes.size()) return false;
  for (size_t k = 0; k < marks.size(); ++k) {
    if (marks[k].name != carrier.phonemes[k]) return false;
  }
  return true;
}

std::string mark_names(const std::vector<PhonemeMark>& marks) {
  std::string names;
  for (const PhonemeMark& mark : marks) names += (names.empty() ? "" : " ") + mark.name;
  return names;
}

// The level below which the ends of [begin, end) count as silence.
float quiet_level(const std::vector<float>& sound, size_t begin, size_t end) {
  float peak = 0.0f;
  for (size_t k = begin; k < end; ++k) peak = std::max(peak, std::fabs(sound[k]));
  return peak * kQuietShare;
}

// The last sample louder than `quiet` within [begin, end), plus a short
// margin; `end` when there is none.
size_t sounding_end(const std::vector<float>& sound, size_t begin, size_t end, float quiet) {
  for (size_t k = end; k > begin; --k) {
    if (std::fabs(sound[k - 1]) > quiet) return std::min(end, k + kQuietMargin);
  }
  return end;
}

// The first sample louder than `quiet`, less a short margin.
size_t sounding_begin(const std::vector<float>& sound, size_t begin, size_t end, float quiet) {
  for (size_t k = begin; k < end; ++k) {
    if (std::fabs(sound[k]) > quiet) return k > begin + kQuietMargin ? k - kQuietMargin : begin;
  }
  return begin;
}

void fade_edges(std::vector<float>& sound) {
  const size_t length = std::min(kUnitFade, sound.size() / 2);
  for (size_t k = 0; k < length; ++k) {
    const auto gain = static_cast<float>(k) / static_cast<float>(length);
    sound[k] *= gain;
    sound[sound.size() - 1 - k] *= gain;
  }
}

}  // namespace

size_t strongest_period(const std::vector<float>& sound, size_t shortest, size_t longest) {
  if (sound.size() < 2 * longest + 1) return 0;
  const size_t span = sound.size() - longest;
  double best = 0.0;
  size_t best_lag = 0;
  for (size_t lag = shortest; lag <= longest; ++lag) {
    double product = 0.0, first = 0.0, second = 0.0;
    for (size_t k = 0; k < span; ++k) {
      product += double(sound[k]) * sound[k + lag];
      first += double(sound[k]) * sound[k];
      second += double(sound[k + lag]) * sound[k + lag];
    }
    const double likeness = product / std::sqrt(first * second + 1e-12);
    if (likeness > best) {
      best = likeness;
      best_lag = lag;
    }
  }
  return best_lag;
}

size_t quietest_end(const std::vector<float>& sound, size_t end, size_t period) {
  end = std::min(end, sound.size());
  if (period == 0 || end < period + kQuietWindow) return end;
  double least = std::numeric_limits<double>::max();
  size_t best = end;
  for (size_t candidate = end; candidate + period >= end; --candidate) {
    double energy = 0.0;
    for (size_t k = candidate - kQuietWindow; k < candidate; ++k)
      energy += double(sound[k]) * sound[k];
    if (energy < least) {
      least = energy;
      best = candidate;
    }
  }
  return best;
}

UnitRenderer::UnitRenderer(EspeakVoice& voice) : voice_(voice) {
  voice_.set_rate(kWordsPerMinute);
  voice_.set_pitch_range(0);
  period_ = measure_period();
}

// The middle of a long open vowel tells the period of the monotone.
size_t UnitRenderer::measure_period() {
  std::vector<short> rendered;
  std::vector<PhonemeMark> marks;
  if (!voice_.render_marked("[[t&'a:t&]]", rendered, marks)) return 0;
  std::string ignored;
  auto sound = resample(to_float(rendered), voice_.sample_rate(), kRecordingRate, ignored);
  if (!sound || sound->size() < 4 * kLongestPeriod) return 0;
  const size_t middle = sound->size() / 2;
  const std::vector<float> part(sound->begin() + long(middle - kLongestPeriod * 2),
                                sound->begin() + long(middle + kLongestPeriod * 2));
  return strongest_period(part, kShortestPeriod, kLongestPeriod);
}

bool UnitRenderer::render(std::string_view unit_name, std::vector<float>& sound,
                          std::string& error) {
  const std::optional<UnitSpelling> spelling = spell_unit(unit_name);
  if (!spelling) {
    error = std::string(unit_name) + " has a letter without a reading";
    return false;
  }
  const Carrier carrier = carrier_for(*spelling);
  std::vector<short> rendered;
  std::vector<PhonemeMark> all_marks;
  if (!voice_.render_marked(carrier.text, rendered, all_marks)) {
    error = "espeak-ng could not speak " + carrier.text + " for " + std::string(unit_name);
    return false;
  }
  const std::vector<PhonemeMark> marks = spoken_marks(all_marks);
  if (!marks_match(marks, carrier)) {
    error = "espeak-ng read " + carrier.text + " (for " + std::string(unit_name) + ") as " +
            mark_names(marks);
    return false;
  }
  auto resampled = resample(to_float(rendered), voice_.sample_rate(), kRecordingRate, error);
  if (!resampled) return false;
  const double ratio = double(kRecordingRate) / voice_.sample_rate();
  const auto at = [&](size_t mark) { return size_t(std::lround(marks[mark].sample * ratio)); };
  size_t begin = std::min(at(carrier.first), resampled->size());
  size_t end = std::min(at(carrier.first + carrier.count), resampled->size());
  // A consonant keeps its silence (the closure of a stop is part of it);
  // a vowel begins where it sounds.
  const float quiet = quiet_level(*resampled, begin, end);
  if (spelling->begins_with_vowel) begin = sounding_begin(*resampled, begin, end, quiet);
  end = quietest_end(*resampled, sounding_end(*resampled, begin, end, quiet), period_);
  if (end <= begin + 2 * kUnitFade) {
    error = "espeak-ng gave no sound for " + std::string(unit_name);
    return false;
  }
  sound.assign(resampled->begin() + long(begin), resampled->begin() + long(end));
  fade_edges(sound);
  return true;
}

}  // namespace zorave::voicekit
