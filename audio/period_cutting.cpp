// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/period_cutting.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "audio/silence_fade.h"

namespace zorave::audio {
namespace {

constexpr size_t kShortestCut = 1000;
constexpr uint8_t kMidpoint = 128;
constexpr int kTailTolerance = 20;

// Where the search for the first peak starts, the distance from one peak to
// the window of the next, and the width of that window, in samples.
struct CutSpacing {
  size_t start;
  size_t step;
  size_t window;
};

CutSpacing spacing_for(uint32_t samples_per_second) {
  if (samples_per_second == 11025) return {200, 80, 50};
  return {800, 320, 200};
}

// The position of the largest byte among positions from..to; on equal
// values the first. When no byte is above 0 the answer is `found`.
size_t peak_between(const uint8_t* bytes, size_t from, size_t to, size_t found) {
  uint8_t best = 0;
  for (size_t at = from; at <= to; ++at) {
    if (bytes[at] > best) {
      best = bytes[at];
      found = at;
    }
  }
  return found;
}

// A kept period appended at `write` may meet exact silence across the join
// (the period dropped between them held the edge of the sound): the loud
// side is faded, so sound does not start or stop in one step.
void fade_join(uint8_t* bytes, size_t write, size_t kept, size_t fade) {
  if (write == 0 || kept == 0) return;
  if (bytes[write - 1] == kSilenceLevel) {
    fade_in_from_silence(bytes + write, kept, fade);
  } else if (bytes[write] == kSilenceLevel) {
    fade_out_to_silence(bytes, write, fade);
  }
}

}  // namespace

size_t narrow_to_8_bit(uint8_t* bytes, size_t n) {
  const size_t samples = n / 2;
  for (size_t k = 0; k < samples; ++k) bytes[k] = static_cast<uint8_t>(bytes[2 * k + 1] ^ 0x80);
  return samples;
}

size_t cut_periods(uint8_t* bytes, size_t n, uint16_t bits_per_sample,
                   uint32_t samples_per_second) {
  if (bits_per_sample == 16) n = narrow_to_8_bit(bytes, n);
  if (n < kShortestCut) return n;
  const CutSpacing s = spacing_for(samples_per_second);
  // The first window may reach past a short piece at the wider spacing.
  size_t read = peak_between(bytes, s.start, std::min(s.start + s.step + s.window, n - 1), 0);
  size_t write = read;
  const size_t reach = 2 * (s.step + s.window);
  const size_t fade = fade_length(samples_per_second);
  while (read + reach < n) {
    size_t p1 = peak_between(bytes, read + s.step, read + s.step + s.window, read);
    size_t p2 = peak_between(bytes, p1 + s.step, p1 + s.step + s.window, p1);
    if (p2 == read) {
      // Nothing above the lowest value to lock on to: step on by one period
      // kept and one dropped, so the cut always moves forward.
      p1 = read + s.step;
      p2 = p1 + s.step;
    }
    // Keep the period p1..p2; the one from the read position to p1 is dropped.
    std::memmove(bytes + write, bytes + p1, p2 - p1 + 1);
    fade_join(bytes, write, p2 - p1 + 1, fade);
    write += p2 - p1 + 1;
    read = p2;
  }
  // Go on to a point near the midpoint, so the piece does not end in a click.
  while (read < n && std::abs(static_cast<int>(bytes[write]) - kMidpoint) > kTailTolerance) {
    bytes[write++] = bytes[read++];
  }
  return write;
}

}  // namespace zorave::audio
