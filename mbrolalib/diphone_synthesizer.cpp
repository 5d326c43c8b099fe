// SPDX-License-Identifier: GPL-3.0-or-later
#include "mbrolalib/diphone_synthesizer.h"

#include <algorithm>
#include <cmath>

namespace zorave::mbrola {

// One half of a phoneme in the output, with the part of the diphone it is
// made of (no diphone: silence).
struct DiphoneSynthesizer::Half {
  // Output times are sample counts at the database's rate; the end is exclusive.
  int64_t out_begin = 0;
  int64_t out_end = 0;
  const Diphone* diphone = nullptr;
  // Range inside the diphone, counted from its first sample.
  uint32_t source_begin = 0;
  uint32_t source_end = 0;
  // The stretch between silences whose pitch targets apply here.
  int segment = 0;
};

namespace {

// Room kept around the rendered end so that periods of the next phonemes
// overlap the last ones; wider than the longest period.
constexpr int64_t kOverlap = 512;
// More pending phonemes than this are rendered without waiting for a pitch.
constexpr size_t kMaxPending = 512;

}  // namespace

// Without a "_" phoneme silence_ is -1, and lookups with it find no diphone. There is one window
// slot per period up to 511, the longest that add_grain allows.
DiphoneSynthesizer::DiphoneSynthesizer(const DiphoneDatabase& database)
    : database_(database),
      silence_(database.phoneme("_")),
      output_rate_(database.sample_rate()),
      windows_(static_cast<size_t>(kOverlap)) {
  reset();
}

void DiphoneSynthesizer::reset() {
  pending_.clear();
  targets_.clear();
  previous_ = silence_;
  segment_ = 0;
  clock_ms_ = 0;
  clock_ = 0;
  next_mark_ = 0;
  rendered_to_ = 0;
  emitted_to_ = 0;
  overlap_.assign(2 * kOverlap, 0.0f);
  noise_ = 1;
  last_diphone_ = nullptr;
  last_voiced_ = false;
  last_half_ = -1;
  shift_ = 0;
  ready_.clear();
  read_at_ = 0;
  resample_at_ = 0;
}

void DiphoneSynthesizer::set_output_rate(int hertz) {
  output_rate_ = std::clamp(hertz, 4000, 96000);
}

// Stops at the first bad line; the lines before it have already been queued and possibly rendered.
bool DiphoneSynthesizer::write(std::string_view text, std::string& error) {
  for (std::string_view text_line : split_lines(text)) {
    PhonemeLine line;
    if (!parse_phoneme_line(text_line, line, error)) return false;
    if (line.kind == PhonemeLine::Kind::kFlush) flush();
    if (line.kind == PhonemeLine::Kind::kPhoneme && !add(line, error)) return false;
  }
  return true;
}

bool DiphoneSynthesizer::add(const PhonemeLine& line, std::string& error) {
  const int index = database_.phoneme(line.name);
  if (index < 0) {
    error = "unknown phoneme " + line.name;
    return false;
  }
  // The left neighbour is the last phoneme waiting, or the last one rendered when none waits.
  const int left = pending_.empty() ? previous_ : pending_.back().index;
  // With no_error_ set, a missing pair is let through and its halves are rendered as silence.
  if (!no_error_ && left >= 0 && database_.diphone(left, index) == nullptr) {
    error = "diphone " + database_.phonemes()[left] + "-" + line.name + " is not in the database";
    return false;
  }
  // The silence itself already belongs to the new stretch, so pitch is not interpolated across it.
  if (index == silence_) ++segment_;
  Phone phone;
  phone.index = index;
  phone.start = clock_;
  clock_ms_ += line.duration;
  // Rounded from the running total, not per phoneme, so that errors do not add up. At 11025 Hz,
  // phonemes of 10 ms end at 110, 221 and 331 and so last 110, 111 and 110 samples.
  clock_ = std::llround(clock_ms_ * database_.sample_rate() / 1000.0);
  phone.length = clock_ - phone.start;
  phone.segment = segment_;
  std::vector<PitchTarget> targets = line.targets;
  // pitch_at searches targets by time, so they must be stored in order; those at equal positions
  // keep the order given.
  std::stable_sort(targets.begin(), targets.end(), [](const PitchTarget& a, const PitchTarget& b) {
    return a.position < b.position;
  });
  for (const PitchTarget& target : targets) {
    const auto time = phone.start + static_cast<int64_t>(target.position / 100.0 *
                                                         static_cast<double>(phone.length));
    targets_.push_back({time, target.hertz, segment_});
  }
  phone.has_targets = !targets.empty();
  pending_.push_back(phone);
  render_ready();
  return true;
}

void DiphoneSynthesizer::render_ready() {
  // A phoneme is ready when its pitch is settled: a later phoneme carries a
  // target or a silence ends its stretch.
  size_t ready = 0;
  // Searches from the newest down to index 1; the first phoneme has none before it to release. The
  // one found stays pending: with a, b, c waiting and a target on c, a and b are rendered.
  for (size_t k = pending_.size(); k-- > 1;) {
    if (pending_[k].index == silence_ || pending_[k].has_targets) {
      ready = k;
      break;
    }
  }
  // The newest is held back even here, because its second half needs the phoneme that follows.
  if (pending_.size() > kMaxPending) ready = pending_.size() - 1;
  if (ready > 0) render(ready, silence_);
}

void DiphoneSynthesizer::flush() {
  if (!pending_.empty()) render(pending_.size(), silence_);
  emit(overlap_.data(), rendered_to_ - kOverlap, static_cast<size_t>(kOverlap));
  overlap_.assign(2 * kOverlap, 0.0f);
  previous_ = silence_;
  ++segment_;
  targets_.clear();
  last_diphone_ = nullptr;
  last_voiced_ = false;
}

void DiphoneSynthesizer::render(size_t count, int next_after_last) {
  std::vector<Half> halves;
  halves.reserve(2 * count);
  for (size_t k = 0; k < count; ++k) {
    const Phone& phone = pending_[k];
    const int before = k == 0 ? previous_ : pending_[k - 1].index;
    const int after = k + 1 < pending_.size() ? pending_[k + 1].index : next_after_last;
    // Each phoneme is split at its middle. Its first half comes from the end of the diphone with
    // the phoneme before, its second from the start of the diphone with the one after. A phoneme
    // at 1000 lasting 401 gives 1000 to 1200 and 1200 to 1401.
    const int64_t middle = phone.start + phone.length / 2;
    Half in{phone.start, middle, database_.diphone(before, phone.index), 0, 0, phone.segment};
    if (in.diphone != nullptr) {
      in.source_begin = in.diphone->boundary;
      in.source_end = in.diphone->samples;
    }
    Half out{middle,       phone.start + phone.length, database_.diphone(phone.index, after), 0, 0,
             phone.segment};
    if (out.diphone != nullptr) out.source_end = out.diphone->boundary;
    halves.push_back(in);
    halves.push_back(out);
  }
  // Both times and previous_ must be taken before the erase removes the phonemes they come from.
  const int64_t begin = pending_.front().start;
  const int64_t end = pending_[count - 1].start + pending_[count - 1].length;
  previous_ = pending_[count - 1].index;
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
  overlap_add(halves, begin, end);
  trim_targets();
}

void DiphoneSynthesizer::overlap_add(const std::vector<Half>& halves, int64_t begin, int64_t end) {
  // acc holds [begin - kOverlap, end + kOverlap): the kept overlap first.
  const int64_t acc_start = begin - kOverlap;
  std::vector<float> acc(static_cast<size_t>(end - begin + 2 * kOverlap), 0.0f);
  std::copy(overlap_.begin(), overlap_.end(), acc.begin());
  // The next period may begin past this block's start, as the last step of the block before can
  // overshoot. Keeping it preserves the rhythm across blocks.
  int64_t t = std::max(next_mark_, begin);
  size_t h = 0;
  while (t < end) {
    while (h + 1 < halves.size() && t >= halves[h].out_end) ++h;
    add_grain(halves[h], acc, acc_start, t);
  }
  next_mark_ = t;
  rendered_to_ = end;
  const size_t done = static_cast<size_t>(end - begin);
  // Gives out only up to end - kOverlap. Periods still to come are centred at end or later and
  // reach back at most 511 samples, so what is emitted can no longer change.
  emit(acc.data(), acc_start, done);
  overlap_.assign(acc.begin() + static_cast<std::ptrdiff_t>(done), acc.end());
}

// Adds the period that begins at output time `t` and moves `t` to the next.
void DiphoneSynthesizer::add_grain(const Half& half, std::vector<float>& acc, int64_t acc_start,
                                   int64_t& t) {
  const int rate = database_.sample_rate();
  const int nominal = rate / database_.pitch();
  if (half.diphone == nullptr || half.out_end <= half.out_begin ||
      half.source_end <= half.source_begin) {
    last_diphone_ = nullptr;
    last_voiced_ = false;
    t += nominal;
    return;
  }
  const Diphone& d = *half.diphone;
  const double source = half.source_begin + static_cast<double>(t - half.out_begin) *
                                                (half.source_end - half.source_begin) /
                                                static_cast<double>(half.out_end - half.out_begin);
  const PitchMark* marks = database_.marks(d);
  // The pitch mark nearest the source position, kept inside this half.
  int best = -1;
  if (d.marks > 0) {
    const PitchMark* end = marks + d.marks;
    const PitchMark* lo =
        std::lower_bound(marks, end, half.source_begin,
                         [](const PitchMark& m, uint32_t v) { return m.position < v; });
    const PitchMark* hi = std::lower_bound(
        lo, end, half.source_end, [](const PitchMark& m, uint32_t v) { return m.position < v; });
    if (lo == hi) {
      // No mark in this half: the nearest one outside it.
      lo = lo == end ? end - 1 : lo;
      if (lo != marks && std::fabs((lo - 1)->position - source) < std::fabs(lo->position - source))
        --lo;
      best = static_cast<int>(lo - marks);
    } else {
      const PitchMark* at = std::lower_bound(
          lo, hi, source, [](const PitchMark& m, double v) { return m.position < v; });
      if (at == hi || (at != lo && source - (at - 1)->position < at->position - source)) --at;
      best = static_cast<int>(at - marks);
    }
  }
  const bool voiced = best >= 0 && marks[best].voiced;
  int period = nominal;
  if (best >= 0 && d.marks > 1) {
    const uint32_t k = static_cast<uint32_t>(best);
    const uint32_t lo = marks[k > 0 ? k - 1 : k].position;
    const uint32_t hi = marks[k + 1 < d.marks ? k + 1 : k].position;
    period = static_cast<int>((hi - lo) / ((k > 0 && k + 1 < d.marks) ? 2 : 1));
  }
  period = std::clamp(period, rate / 500, static_cast<int>(kOverlap) - 1);
  if (voiced) best = mark_inside(d, best, period);
  int64_t centre = voiced ? marks[best].position : std::llround(source);
  int step = 0;
  if (voiced) {
    step = static_cast<int>(std::lround(rate / pitch_at(t, half.segment)));
    // Raised above the recorded pitch, a period is windowed to the new
    // period, so that each one holds a single recorded pulse.
    period = std::max(1, std::min(period, step));
  }
  // A diphone joined to a voiced period of another (or of another use of
  // itself) is taken in step with it, for as long as it lasts.
  const bool joined =
      &d != last_diphone_ || (half.out_begin != last_half_ && half.source_begin == 0);
  if (joined) shift_ = voiced && last_voiced_ ? phase_shift(d, centre, period) : 0;
  last_half_ = half.out_begin;
  if (voiced) {
    centre += shift_;
  } else {
    // Unvoiced sound is taken where the time falls, at irregular steps, so
    // that stretching it repeats no period.
    period = std::clamp(nominal, 1, static_cast<int>(kOverlap) - 1);
    noise_ = noise_ * 1664525u + 1013904223u;
    step =
        nominal * 3 / 4 + static_cast<int>((noise_ >> 8) % static_cast<uint32_t>(nominal / 2 + 1));
  }
  // A window cut off where the recorded sound ends would end in a step: the
  // grain is taken whole from the sound (the diphone and the sound around
  // it), and narrowed to all of it where that is shorter than the window.
  const int64_t lowest = -static_cast<int64_t>(d.before);
  const int64_t highest = static_cast<int64_t>(d.samples) + d.after - 1;
  if (highest - lowest >= 2 * static_cast<int64_t>(period)) {
    centre = std::clamp<int64_t>(centre, lowest + period, highest - period);
  } else {
    centre = (lowest + highest) / 2;
    period = static_cast<int>(std::max<int64_t>(1, (highest - lowest) / 2));
  }
  last_diphone_ = &d;
  last_centre_ = centre;
  last_period_ = period;
  last_voiced_ = voiced;
  const short* samples = database_.samples(d);
  const std::vector<float>& window = window_of(period);
  for (int n = -period; n <= period; ++n) {
    const int64_t from = centre + n;
    const int64_t to = t + n - acc_start;
    if (from < lowest || from > highest || to < 0 || to >= static_cast<int64_t>(acc.size()))
      continue;
    acc[static_cast<size_t>(to)] += samples[from] * window[static_cast<size_t>(n + period)];
  }
  t += std::max(step, 1);
}

// The voiced mark nearest `best` whose window of `period` on each side lies
// wholly inside the recorded sound; `best` when there is none.
int DiphoneSynthesizer::mark_inside(const Diphone& d, int best, int period) const {
  const PitchMark* marks = database_.marks(d);
  const auto fits = [&](int k) {
    const int64_t at = marks[k].position;
    return marks[k].voiced && at + d.before >= period && at + period < int64_t{d.samples} + d.after;
  };
  for (int k = best; k >= 0 && marks[k].voiced; --k)
    if (fits(k)) return k;
  for (int k = best; k < static_cast<int>(d.marks) && marks[k].voiced; ++k)
    if (fits(k)) return k;
  return best;
}

// The shift from `mark` in `d`, within half a period either way, at which
// the windowed period of `d` is most like the last grain taken (from another
// diphone); 0 where none is much like it. Every other shift is tried, then
// the two beside the best.
int DiphoneSynthesizer::phase_shift(const Diphone& d, int64_t mark, int period) {
  const int width = std::min(period, last_period_);
  if (width < 2) return 0;
  const std::vector<float>& window = window_of(width);
  const short* next = database_.samples(d);
  const short* last = database_.samples(*last_diphone_);
  const Diphone& previous = *last_diphone_;
  const auto likeness = [&](int lag) {
    // The samples of both sounds that the window covers.
    const int64_t b = mark + lag;
    const int64_t lo =
        std::max({int64_t{-width}, -static_cast<int64_t>(previous.before) - last_centre_,
                  -static_cast<int64_t>(d.before) - b});
    const int64_t hi = std::min(
        {int64_t{width}, static_cast<int64_t>(previous.samples) + previous.after - 1 - last_centre_,
         static_cast<int64_t>(d.samples) + d.after - 1 - b});
    double xy = 0, xx = 0, yy = 0;
    for (int64_t n = lo; n <= hi; ++n) {
      const double w = window[static_cast<size_t>(n + width)];
      const double x = last[last_centre_ + n], y = next[b + n];
      xy += w * x * y;
      xx += w * x * x;
      yy += w * y * y;
    }
    return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0.0;
  };
  double best = 0.5;
  int shift = 0;
  bool found = false;
  for (int lag = -period / 2; lag <= period / 2; lag += 2) {
    const double c = likeness(lag);
    if (c > best) {
      best = c;
      shift = lag;
      found = true;
    }
  }
  if (!found) return 0;
  const int coarse = shift;
  for (int lag : {coarse - 1, coarse + 1}) {
    const double c = likeness(lag);
    if (c > best) {
      best = c;
      shift = lag;
    }
  }
  return shift;
}

// The raised-cosine window over two periods, made once for each period.
const std::vector<float>& DiphoneSynthesizer::window_of(int period) {
  auto& window = windows_[static_cast<size_t>(period)];
  // The window peaks at 1 in the middle and falls to 0 at both ends. Two of them one period apart
  // add up to 1, so periods laid at that distance keep their level.
  if (window.empty()) {
    const double pi = 3.14159265358979323846;
    for (int n = -period; n <= period; ++n)
      window.push_back(static_cast<float>(0.5 + 0.5 * std::cos(pi * n / period)));
  }
  return window;
}

// Uses only the targets of the given stretch, found by binary search as segments and times never
// fall. Outside them the nearest target holds, between two the pitch moves linearly: 100 Hz at 0
// and 200 Hz at 1000 give 125 Hz at 250. Without targets the database's pitch applies.
double DiphoneSynthesizer::pitch_at(int64_t time, int segment) const {
  auto first = std::lower_bound(targets_.begin(), targets_.end(), segment,
                                [](const Target& t, int s) { return t.segment < s; });
  auto last = std::upper_bound(first, targets_.end(), segment,
                               [](int s, const Target& t) { return s < t.segment; });
  double hertz = database_.pitch();
  if (first != last) {
    auto next =
        std::upper_bound(first, last, time, [](int64_t v, const Target& t) { return v < t.time; });
    if (next == first) {
      hertz = first->hertz;
    } else if (next == last) {
      hertz = (last - 1)->hertz;
    } else {
      const Target& a = *(next - 1);
      const Target& b = *next;
      const double span = static_cast<double>(b.time - a.time);
      hertz = span <= 0 ? b.hertz
                        : a.hertz + (b.hertz - a.hertz) * static_cast<double>(time - a.time) / span;
    }
  }
  return std::clamp(hertz, 50.0, 500.0);
}

void DiphoneSynthesizer::trim_targets() {
  const int oldest = pending_.empty() ? segment_ : pending_.front().segment;
  // Targets of finished stretches go, and of the current one all but the
  // last before the rendered end.
  auto keep = std::find_if(targets_.begin(), targets_.end(), [&](const Target& t) {
    return t.segment > oldest || (t.segment == oldest && t.time >= rendered_to_);
  });
  // The last target before the rendered end is still the left point for interpolation. Rendered to
  // 600, targets at 100, 500 and 900 leave 500 and 900.
  if (keep != targets_.begin() && (keep - 1)->segment == oldest) --keep;
  targets_.erase(targets_.begin(), keep);
}

void DiphoneSynthesizer::emit(const float* samples, int64_t first, size_t count) {
  for (size_t k = 0; k < count; ++k) {
    // Blocks overlap what was given out before, and the first one starts before time zero; such
    // samples are skipped so that none comes twice.
    if (first + static_cast<int64_t>(k) < emitted_to_) continue;
    const float v = std::clamp(samples[k], -32768.0f, 32767.0f);
    ready_.push_back(static_cast<short>(std::lrint(v)));
  }
  emitted_to_ = std::max(emitted_to_, first + static_cast<int64_t>(count));
}

// Returns how many samples were written, fewer than wanted when the rendered sound runs out.
// Volume is applied here, so a change also reaches sound already rendered.
int DiphoneSynthesizer::read(short* buffer, int wanted) {
  if (buffer == nullptr || wanted <= 0) return 0;
  int given = 0;
  const auto scaled = [this](double v) {
    return static_cast<short>(std::lrint(std::clamp(v * volume_, -32768.0, 32767.0)));
  };
  if (output_rate_ == database_.sample_rate()) {
    while (given < wanted && read_at_ < ready_.size()) buffer[given++] = scaled(ready_[read_at_++]);
  } else {
    const double step = static_cast<double>(database_.sample_rate()) / output_rate_;
    // Interpolation needs the following sample as well, so the last one waits until more sound is
    // rendered.
    while (given < wanted && read_at_ + 1 < ready_.size()) {
      const double a = ready_[read_at_], b = ready_[read_at_ + 1];
      buffer[given++] = scaled(a + (b - a) * resample_at_);
      resample_at_ += step;
      // The whole part moves the read position and the fraction is kept for the next sample, also
      // across calls.
      const auto whole = static_cast<size_t>(resample_at_);
      read_at_ += whole;
      resample_at_ -= static_cast<double>(whole);
    }
  }
  if (read_at_ >= ready_.size()) {
    // A step above 1 can land past the end; the excess is kept and skipped in the sound that comes
    // next.
    read_at_ -= ready_.size();
    ready_.clear();
  } else if (read_at_ > 65536) {
    // Done only after 65536 samples, as erasing from the front moves all that remain.
    ready_.erase(ready_.begin(), ready_.begin() + static_cast<std::ptrdiff_t>(read_at_));
    read_at_ = 0;
  }
  return given;
}

}  // namespace zorave::mbrola
