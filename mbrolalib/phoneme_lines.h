// SPDX-License-Identifier: GPL-3.0-or-later
// The synthesizer's input: phoneme lines ("name duration [position pitch]..."
// with the duration in milliseconds, positions in percent of it and pitches
// in hertz), ";" comments, and "#" which makes all input so far audible.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorave::mbrola {

struct PitchTarget {
  float position = 0;  // percent of the phoneme, 0 to 100
  float hertz = 0;
};

struct PhonemeLine {
  enum class Kind { kNothing, kPhoneme, kFlush };
  Kind kind = Kind::kNothing;
  std::string name;
  float duration = 0;  // milliseconds
  std::vector<PitchTarget> targets;
};

// Limits of one line: durations above a minute, pitches outside 20 to
// 2000 Hz and names longer than 32 bytes are refused; targets past the
// 256th of one phoneme are dropped.
constexpr float kMaxDuration = 60000;
constexpr size_t kMaxTargets = 256;

// Reads one line (without its line end); false with `error` when it is not
// a phoneme line.
bool parse_phoneme_line(std::string_view text, PhonemeLine& line, std::string& error);

// Splits input into lines at line feeds, carriage returns or both.
std::vector<std::string_view> split_lines(std::string_view text);

}  // namespace zorave::mbrola
