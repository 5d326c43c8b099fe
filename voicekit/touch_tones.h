// SPDX-License-Identifier: GPL-3.0-or-later
// The telephone touch tones: each key is the sum of one low (row) and one
// high (column) frequency.
#pragma once

#include <optional>
#include <utility>
#include <vector>

namespace zorave::voicekit {

// The row and column frequencies in Hz of a key 0-9, "*" or "#".
std::optional<std::pair<double, double>> touch_tone_frequencies(char key);

// The tone of a key at `rate` samples per second, `seconds` long, each
// component at `amplitude` (full scale 1), ends faded; empty for other keys.
std::vector<float> touch_tone(char key, double rate, double seconds, float amplitude);

}  // namespace zorave::voicekit
