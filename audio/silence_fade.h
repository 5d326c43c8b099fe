// SPDX-License-Identifier: GPL-3.0-or-later
// Fades at the edges of speech cut short: a piece that stops, or starts,
// at a point that is not quiet is brought to the silence level over its
// last, or first, few samples, so the join with what comes next, or before,
// does not click. Unsigned 8-bit samples, silence 128.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorave::audio {

inline constexpr uint8_t kSilenceLevel = 128;

// A sample this close to the silence level is quiet: no click starts there.
inline constexpr int kQuietLevels = 2;

// The number of samples in 2 ms at the rate.
constexpr size_t fade_length(uint32_t samples_per_second) {
  return samples_per_second / 500;
}

constexpr bool is_quiet(uint8_t sample) {
  const int level = static_cast<int>(sample) - kSilenceLevel;
  return level >= -kQuietLevels && level <= kQuietLevels;
}

// The last min(length, n) of the n samples are scaled down towards the
// silence level, the last one reaching it. Nothing when the last sample is
// already quiet.
void fade_out_to_silence(uint8_t* samples, size_t n, size_t length);

// The first min(length, n) samples rise from the silence level, the first
// one at it. Nothing when the first sample is already quiet.
void fade_in_from_silence(uint8_t* samples, size_t n, size_t length);

}  // namespace zorave::audio
