// SPDX-License-Identifier: GPL-3.0-or-later
// The settings of the built-in synthesizer: one set for each speech speed,
// handed over by speech start-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zorave::synth {

inline constexpr size_t kDatabaseNameCapacity = 8;

// Pauses after punctuation, in milliseconds; the talking services make them.
struct PauseLengths {
  int32_t full_stop = 250;  // after "."
  int32_t comma = 150;      // after "," and "-"
  int32_t colon = 200;      // after "(", ")", ":" and ";"

  bool operator==(const PauseLengths&) const = default;
};

// The wave player's two ways of playing speech faster.
struct PlaybackSwitches {
  bool period_cutting = false;
  bool quick_playback = false;

  bool operator==(const PlaybackSwitches&) const = default;
};

// What the concatenation uses; the initial values hold until the settings
// of a speed are applied.
struct UnitSettings {
  std::string database_name = "DIFONES2";  // at most 8 characters
  int32_t cut_length = 400;                // bytes cut from the end of a shortened unit
  int32_t kept_length = 0;                 // the least length a shortened unit keeps
  int32_t word_gap = 100;                  // samples of silence after a word

  bool operator==(const UnitSettings&) const = default;
};

struct SpeedSettings {
  UnitSettings units;
  PlaybackSwitches playback;
  PauseLengths pauses;

  bool operator==(const SpeedSettings&) const = default;
};

}  // namespace zorave::synth
