// The settings of the built-in synthesizer, one set per speech speed 1 to 5
// in section "SINTETIZADOR" of the settings file: each key is followed by
// the speed digit (speed 3 reads DIFONES3, CORTEFON3 and so on).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "talk/config.h"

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

// The settings of one speed as the settings file gives them; a key that is
// missing or not a number takes its documented value.
SpeedSettings read_speed_settings(talk::Configuration& configuration, int speed);

// A number only when the whole value reads as one by the lenient rules
// (leading blanks, then a signed decimal or a hexadecimal number) and is
// not empty.
std::optional<int32_t> strict_number(std::string_view text);

// On when the value is not empty and does not begin with "N" or "n".
bool switch_value(std::string_view text);

}  // namespace zorave::synth
