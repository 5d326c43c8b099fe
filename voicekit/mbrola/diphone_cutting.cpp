// SPDX-License-Identifier: GPL-3.0-or-later
#include "voicekit/mbrola/diphone_cutting.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace zorave::voicekit::mbrola {
namespace {

// Builds the phoneme text for a pair, then cuts that pair out of the rendered sound and evens out
// the levels of the cuts. A carrier's count and indexes describe its own text, and the cut uses
// them to find the pair among the rendering's marks, so text, count and indexes must agree. Pitch
// marks follow one fixed period over the whole rendering and are then shifted to the cut. Level
// matching needs the full set of diphones, because each gain comes from an average over all of
// them.
std::string mnemonic_of(const std::string& name) {
  for (const auto& p : voice_phonemes())
    if (p.name == name) return p.mnemonic;
  return "";
}

// The normalised correlation of the sound at `at` with itself `lag` later.
double correlation(const std::vector<float>& s, size_t at, int lag, int width) {
  double xy = 0, xx = 0, yy = 0;
  for (int n = 0; n < width; ++n) {
    const size_t a = at + static_cast<size_t>(n), b = a + static_cast<size_t>(lag);
    // Near the end of the sound fewer than `width` products are summed; dividing by the energies
    // keeps the result between -1 and 1 all the same.
    if (b >= s.size()) break;
    xy += s[a] * s[b];
    xx += s[a] * s[a];
    yy += s[b] * s[b];
  }
  return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
}

bool voiced_at(const std::vector<float>& s, size_t at, int period) {
  double energy = 0;
  for (int n = 0; n < period && at + static_cast<size_t>(n) < s.size(); ++n)
    energy += s[at + static_cast<size_t>(n)] * s[at + static_cast<size_t>(n)];
  // The divisor stays a full period even where the sound ends early, so a short tail counts as
  // quieter: with period 100, 50 remaining samples of 500 give about 354 and are unvoiced.
  if (std::sqrt(energy / period) < 400) return false;
  double best = 0;
  // A tenth either way allows for drift from the nominal period: 100 tries lags 90 to 110.
  for (int lag = period * 9 / 10; lag <= period * 11 / 10; ++lag)
    best = std::max(best, correlation(s, at, lag, period));
  return best > 0.6;
}

// The lag, between samples, within a tenth of `period`, at which the period
// around `mark` repeats best.
double repetition_lag(const std::vector<float>& s, size_t mark, int period) {
  const size_t from =
      mark > static_cast<size_t>(period / 2) ? mark - static_cast<size_t>(period / 2) : 0;
  const int lowest = period * 9 / 10, highest = period * 11 / 10;
  std::vector<double> c(static_cast<size_t>(highest) + 2, 0.0);
  for (int lag = lowest - 1; lag <= highest + 1; ++lag)
    c[static_cast<size_t>(lag)] = correlation(s, from, lag, period);
  int best = lowest;
  for (int lag = lowest; lag <= highest; ++lag)
    if (c[static_cast<size_t>(lag)] > c[static_cast<size_t>(best)]) best = lag;
  const auto at = static_cast<size_t>(best);
  const double d = c[at - 1] - 2 * c[at] + c[at + 1];
  const double shift = d >= 0 ? 0 : std::clamp(0.5 * (c[at - 1] - c[at + 1]) / d, -0.5, 0.5);
  return best + shift;
}

// The earliest of equal peaks wins. An empty range, or one past the end, returns `from` unread.
size_t peak_in(const std::vector<float>& s, size_t from, size_t to) {
  size_t best = from;
  for (size_t k = from; k < to && k < s.size(); ++k)
    if (s[k] > s[best]) best = k;
  return best;
}

double rms(const std::vector<short>& s, size_t from, size_t to) {
  double sum = 0;
  to = std::min(to, s.size());
  if (to <= from) return 0;
  for (size_t k = from; k < to; ++k) sum += static_cast<double>(s[k]) * s[k];
  return std::sqrt(sum / static_cast<double>(to - from));
}

// A quiet end of a phoneme up to this long (5 ms at 16000 Hz) is its own.
constexpr int kLongestTail = 80;
// Kept after the last sound of a phoneme (2 ms).
constexpr int kTailKept = 32;

bool is_stop(const std::string& name) {
  return name == "p" || name == "t" || name == "k" || name == "b" || name == "d" || name == "g";
}

// Just after the last sample of [begin, end) above 2 % of the peak there.
int end_of_sound(const std::vector<float>& s, int begin, int end) {
  float peak = 0;
  for (int k = begin; k < end; ++k) peak = std::max(peak, std::fabs(s[static_cast<size_t>(k)]));
  int last = begin;
  for (int k = begin; k < end; ++k)
    if (std::fabs(s[static_cast<size_t>(k)]) > 0.02f * peak) last = k;
  return std::min(end, last + 1 + kTailKept);
}

// The release of a stop that begins at `begin`: the first step from sample
// to sample of at least a third of the largest in [begin, end). A closure is
// silent or a low voice bar, whose steps are small; the release is a burst.
int release_of(const std::vector<float>& s, int begin, int end) {
  const auto step = [&](int k) {
    return std::fabs(s[static_cast<size_t>(k)] - s[static_cast<size_t>(k - 1)]);
  };
  float largest = 0;
  for (int k = std::max(begin, 1); k < end; ++k) largest = std::max(largest, step(k));
  for (int k = std::max(begin, 1); k < end; ++k)
    if (step(k) >= largest / 3) return k;
  return begin;
}

// The middle of the closure of a stop whose span is [begin, end) and whose
// closure starts at `closure` (at `begin`, or earlier where the sound before
// falls silent first); `otherwise` when there is no closure of 5 ms.
int closure_middle(const std::vector<float>& s, int closure, int begin, int end, int otherwise) {
  const int release = release_of(s, begin, end);
  return release - closure >= kLongestTail ? (closure + release) / 2 : otherwise;
}

}  // namespace

Carrier carrier_for(const DiphonePair& pair) {
  const std::string a = mnemonic_of(pair.first), b = mnemonic_of(pair.second);
  // The pair's second phoneme opens the word, so it has index 0. The stress sign is not counted:
  // "_" with "lh" gives "[[Lat'a]]", four phonemes.
  if (pair.first == kSilence) return {"[[" + b + "at'a]]", 4, -1, 0};
  if (pair.second == kSilence) return {"[[t'a" + a + "]]", 3, 2, -1};
  // A vowel on each side keeps both phonemes inside the word: "lh" with "w" gives "[[t'aLwa]]",
  // with the pair at 2 and 3.
  return {"[[t'a" + a + b + "a]]", 5, 2, 3};
}

std::vector<Carrier> carriers_for(const DiphonePair& pair) {
  std::vector<Carrier> carriers{carrier_for(pair)};
  if (pair.first == kSilence || pair.second == kSilence) return carriers;
  const std::string a = mnemonic_of(pair.first), b = mnemonic_of(pair.second);
  // Dropping the closing vowel shortens the count to 4 but leaves the pair's indexes as they were.
  carriers.push_back({"[[t'a" + a + b + "]]", 4, 2, 3});
  if (pair.second == "w") carriers.push_back({"[[t'a" + a + "U]]", 4, 2, 3});
  if (pair.second == "y") carriers.push_back({"[[t'a" + a + "I]]", 4, 2, 3});
  return carriers;
}

std::vector<PhonemeMark> spoken_marks(const std::vector<PhonemeMark>& marks) {
  std::vector<PhonemeMark> out;
  for (const auto& m : marks) {
    // Stress signs go too, since the carriers' counts leave them out. The test for an empty name
    // must come before the look at its first character.
    if (m.name.empty() || m.name[0] == '_' || m.name == ";" || m.name == "'" || m.name == ",")
      continue;
    out.push_back(m);
  }
  return out;
}

int estimate_period(const std::vector<float>& samples, int lowest, int highest) {
  // The loudest stretch is a vowel; its best lag is the period.
  size_t loudest = 0;
  double loudest_energy = 0;
  const size_t width = static_cast<size_t>(highest) * 3;
  for (size_t at = 0; at + width * 2 < samples.size(); at += width / 2) {
    double e = 0;
    for (size_t n = 0; n < width; ++n) e += samples[at + n] * samples[at + n];
    if (e > loudest_energy) {
      loudest_energy = e;
      loudest = at;
    }
  }
  // The first lag nearly as strong as the strongest: a multiple of the
  // period follows it, about as strong.
  std::vector<double> c(static_cast<size_t>(highest) + 2, 0.0);
  double strongest = 0;
  for (int lag = lowest; lag <= highest + 1; ++lag) {
    c[static_cast<size_t>(lag)] = correlation(samples, loudest, lag, static_cast<int>(width));
    strongest = std::max(strongest, c[static_cast<size_t>(lag)]);
  }
  int best_lag = 0;
  if (strongest <= 0.5) return 0;
  for (int lag = lowest + 1; lag <= highest && best_lag == 0; ++lag) {
    const double v = c[static_cast<size_t>(lag)];
    if (v >= 0.9 * strongest && v >= c[static_cast<size_t>(lag) - 1] &&
        v >= c[static_cast<size_t>(lag) + 1])
      best_lag = lag;
  }
  return best_lag;
}

std::vector<zorave::mbrola::PitchMark> pitch_marks(const std::vector<float>& samples, int period) {
  std::vector<zorave::mbrola::PitchMark> marks;
  const auto p = static_cast<size_t>(period);
  size_t at = 0;
  bool last_voiced = false;
  double followed = 0;  // the last voiced mark, between samples
  while (at < samples.size()) {
    const bool voiced = voiced_at(samples, at, period);
    size_t mark = at;
    if (voiced && last_voiced && !marks.empty()) {
      // A period is marked where the one before it repeats, at the same
      // point of the pulse: the largest peak of a changing vowel may move
      // to another point of the period.
      followed += repetition_lag(samples, marks.back().position, period);
      mark = static_cast<size_t>(std::lround(followed));
    } else if (voiced) {
      // The first period of a voiced stretch is marked at its largest peak.
      mark = peak_in(samples, at, at + p);
      followed = static_cast<double>(mark);
    }
    if (voiced && !marks.empty() && mark <= marks.back().position) {
      mark = marks.back().position + p;
      followed = static_cast<double>(mark);
    }
    if (mark >= samples.size()) break;
    marks.push_back({static_cast<uint32_t>(mark), voiced});
    last_voiced = voiced;
    at = mark + (voiced ? p * 85 / 100 : p);
  }
  return marks;
}

std::optional<zorave::mbrola::DiphoneRecording> cut_diphone(const DiphonePair& pair,
                                                            const Carrier& carrier,
                                                            const std::vector<float>& samples,
                                                            const std::vector<PhonemeMark>& marks,
                                                            int period, int silence) {
  if (static_cast<int>(marks.size()) != carrier.phonemes) return std::nullopt;
  const auto start_of = [&](int index) -> int {
    if (index < 0) return 0;
    if (index >= carrier.phonemes) return static_cast<int>(samples.size());
    return marks[static_cast<size_t>(index)].sample;
  };
  // The end of the last phoneme: the sound fades into the added silence.
  const int end_of_speech = static_cast<int>(samples.size()) - silence;
  const auto end_of = [&](int index) {
    return index + 1 < carrier.phonemes ? start_of(index + 1) : end_of_speech;
  };
  int left_begin = 0, left_end = 0, right_begin = 0, right_end = 0;
  if (carrier.left < 0) {
    left_begin = 0;
    left_end = start_of(carrier.right);
  } else {
    left_begin = start_of(carrier.left);
    left_end = end_of(carrier.left);
  }
  if (carrier.right < 0) {
    right_begin = end_of_speech;
    right_end = static_cast<int>(samples.size());
  } else {
    right_begin = start_of(carrier.right);
    right_end = end_of(carrier.right);
  }
  if (left_end <= left_begin || right_end <= right_begin || right_begin < left_end)
    return std::nullopt;
  // espeak-ng lets a sound die away before the closure of a stop and still
  // counts the silence to it: that silence belongs to the stop, so that the
  // first phoneme keeps its sound to its end and its middle is the middle of
  // its sound.
  int boundary = right_begin;
  if (carrier.left >= 0 && !is_stop(pair.first)) {
    const int sound_end = end_of_sound(samples, left_begin, left_end);
    if (left_end - sound_end >= kLongestTail) boundary = left_end = sound_end;
  }
  int from = (left_begin + left_end) / 2;
  int to = (right_begin + right_end) / 2;
  // A stop is joined in the middle of its closure (silence, or the voice
  // bar of a voiced stop), where there is little to join, rather than at its
  // release; in a stop first, the closure is where the sound before it ends.
  if (is_stop(pair.second) && carrier.right >= 1)
    to = closure_middle(samples, boundary, right_begin, right_end, to);
  if (is_stop(pair.first) && carrier.left >= 1) {
    const int closure = end_of_sound(samples, start_of(carrier.left - 1), left_begin);
    from = closure_middle(samples, std::min(closure, left_begin), left_begin, left_end, from);
  }
  if (to - from < 8 || boundary <= from) return std::nullopt;
  zorave::mbrola::DiphoneRecording d;
  d.left = pair.first;
  d.right = pair.second;
  d.boundary = static_cast<uint32_t>(boundary - from);
  const auto sample = [&](int k) {
    return static_cast<short>(
        std::lrint(std::clamp(samples[static_cast<size_t>(k)], -32767.0f, 32767.0f)));
  };
  // The sound around the cut, for the periods the synthesizer windows at
  // the diphone's ends.
  const int around = period * 3 / 2;
  for (int k = std::max(0, from - around); k < from; ++k) d.before.push_back(sample(k));
  for (int k = from; k < to; ++k) d.samples.push_back(sample(k));
  for (int k = to; k < std::min(static_cast<int>(samples.size()), to + around); ++k)
    d.after.push_back(sample(k));
  for (const auto& m : pitch_marks(samples, period)) {
    if (m.position >= static_cast<uint32_t>(from) && m.position < static_cast<uint32_t>(to))
      d.marks.push_back({m.position - static_cast<uint32_t>(from), m.voiced});
  }
  return d;
}

void match_levels(std::vector<zorave::mbrola::DiphoneRecording>& diphones, int edge) {
  const auto e = static_cast<size_t>(edge);
  std::map<std::string, std::pair<double, int>> levels;
  std::vector<std::pair<double, double>> ends;
  for (const auto& d : diphones) {
    const double l = rms(d.samples, 0, e),
                 r = rms(d.samples, d.samples.size() - std::min(e, d.samples.size()),
                         d.samples.size());
    ends.emplace_back(l, r);
    levels[d.left].first += l;
    ++levels[d.left].second;
    levels[d.right].first += r;
    ++levels[d.right].second;
  }
  const auto gain = [&](const std::string& name, double level) {
    const auto& [sum, count] = levels[name];
    if (level < 50 || count == 0) return 1.0;
    return std::clamp(sum / count / level, 0.25, 4.0);
  };
  for (size_t k = 0; k < diphones.size(); ++k) {
    auto& d = diphones[k];
    const double a = gain(d.left, ends[k].first), b = gain(d.right, ends[k].second);
    const size_t n = d.samples.size();
    const auto scaled = [](short v, double g) {
      return static_cast<short>(std::lrint(std::clamp(v * g, -32767.0, 32767.0)));
    };
    for (size_t i = 0; i < n; ++i) {
      const double g =
          a + (b - a) * static_cast<double>(i) / static_cast<double>(std::max<size_t>(n - 1, 1));
      d.samples[i] = scaled(d.samples[i], g);
    }
    // The sound around the diphone continues at the level of its ends.
    for (short& v : d.before) v = scaled(v, a);
    for (short& v : d.after) v = scaled(v, b);
  }
}

}  // namespace zorave::voicekit::mbrola
