// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in synthesizer's settings, read from section "SINTETIZADOR" of
// the settings file: one set per speech speed 1 to 5, each key followed by
// the speed digit (speed 3 reads DIFONES3, CORTEFON3 and so on).
#pragma once

#include <cstdint>
#include <string_view>

#include "config/configuration.h"
#include "platform/installation.h"
#include "platform/profile.h"
#include "synth/settings.h"
#include "synth/unit_database.h"

namespace zorave::talk {

// The ranges the timings are held to, so that no setting makes a pause of
// days or a sound of hundreds of megabytes: pauses and word gaps of five
// seconds at most, cut and kept lengths no longer than the longest unit.
// Below the range a value becomes 0.
inline constexpr int32_t kLongestPause = 5000;             // milliseconds
inline constexpr int32_t kLongestWordGap = 5 * 11025;      // samples
inline constexpr int32_t kLongestUnitLength = UINT16_MAX;  // bytes

// The settings of one speed as the settings file gives them; a key that is
// missing or not a number takes its documented value, and a number outside
// its range the nearest end of it.
synth::SpeedSettings read_speed_settings(config::Configuration& configuration, int speed);

// The synthesizer's two directories from the system copy of the settings
// file, the installation's own ones when it names none.
synth::DatabaseDirectories read_database_directories(platform::Profile& profile,
                                                     platform::Installation& installation);

// On when the value is not empty and does not begin with "N" or "n".
bool switch_value(std::string_view text);

}  // namespace zorave::talk
