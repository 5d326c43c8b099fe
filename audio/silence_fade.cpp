// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/silence_fade.h"

#include <algorithm>

namespace zorave::audio {
namespace {

// The sample scaled by step / steps towards the silence level, rounded.
uint8_t scaled(uint8_t sample, size_t step, size_t steps) {
  const long level = static_cast<long>(sample) - kSilenceLevel;
  const long n = static_cast<long>(steps);
  const long product = level * static_cast<long>(step);
  // Half the divisor is added away from zero before the truncating division, so levels above and
  // below silence round alike: level -5 at step 1 of 2 gives (-5 - 1) / 2 = -3, and level 5 gives
  // 3.
  const long rounded = (product >= 0 ? product + n / 2 : product - n / 2) / n;
  return static_cast<uint8_t>(kSilenceLevel + rounded);
}

}  // namespace

void fade_out_to_silence(uint8_t* samples, size_t n, size_t length) {
  if (n == 0 || is_quiet(samples[n - 1])) return;
  const size_t count = std::min(length, n);
  uint8_t* first = samples + (n - count);
  // The step counts down to 0 so the last sample lands exactly on 128: four samples keep 3/4, 2/4,
  // 1/4 and 0.
  for (size_t k = 0; k < count; ++k) first[k] = scaled(first[k], count - 1 - k, count);
}

void fade_in_from_silence(uint8_t* samples, size_t n, size_t length) {
  if (n == 0 || is_quiet(samples[0])) return;
  const size_t count = std::min(length, n);
  for (size_t k = 0; k < count; ++k) samples[k] = scaled(samples[k], k, count);
}

}  // namespace zorave::audio
