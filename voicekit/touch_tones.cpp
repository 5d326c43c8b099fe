// SPDX-License-Identifier: GPL-3.0-or-later
#include "voicekit/touch_tones.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "voicekit/sound_shaping.h"

namespace zorave::voicekit {
namespace {

// Builds a key's tone from a row and a column frequency found by the key's place in the keypad
// string, then fades its ends with the shared sound helper; the string's order must therefore
// match both tables.
constexpr std::array<double, 4> kRows = {697.0, 770.0, 852.0, 941.0};
constexpr std::array<double, 3> kColumns = {1209.0, 1336.0, 1477.0};
// The keypad, row by row.
constexpr std::string_view kKeypad = "123456789*0#";

}  // namespace

std::optional<std::pair<double, double>> touch_tone_frequencies(char key) {
  const size_t index = kKeypad.find(key);
  if (index == std::string_view::npos) return std::nullopt;
  // "8" has index 7: 7 / 3 is row 2 (852 Hz), 7 % 3 is column 1 (1336 Hz).
  return std::pair{kRows[index / kColumns.size()], kColumns[index % kColumns.size()]};
}

std::vector<float> touch_tone(char key, double rate, double seconds, float amplitude) {
  const auto frequencies = touch_tone_frequencies(key);
  if (!frequencies) return {};
  std::vector<float> samples(static_cast<size_t>(rate * seconds));
  const double step = 2.0 * std::numbers::pi / rate;
  for (size_t n = 0; n < samples.size(); ++n) {
    const double t = static_cast<double>(n) * step;
    // The two sines can add up to nearly twice `amplitude`.
    samples[n] = static_cast<float>(
        amplitude * (std::sin(frequencies->first * t) + std::sin(frequencies->second * t)));
  }
  fade_ends(samples, kFadeSamples);
  return samples;
}

}  // namespace zorave::voicekit
