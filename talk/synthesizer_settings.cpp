// SPDX-License-Identifier: GPL-3.0-or-later
#include "talk/synthesizer_settings.h"

#include <algorithm>
#include <string>

#include "config/directories.h"
#include "config/numbers.h"

namespace zorave::talk {
namespace {

// Reads the settings of one speed, and the synthesizer's directories, into the structures the
// synthesizer is started with. SpeedKeys adds the speed to each key name and keeps numbers within
// limits, so read_speed_settings only pairs keys with fields and fallbacks.
constexpr const char* kSection = "SINTETIZADOR";

class SpeedKeys {
 public:
  SpeedKeys(config::Configuration& configuration, int speed)
      : configuration_(configuration), digit_(std::to_string(speed)) {}

  // For speed 3, "DIFONES" is looked up as "DIFONES3".
  std::string text(const char* key) { return configuration_.lookup(kSection, key + digit_); }
  int32_t lenient(const char* key, int32_t longest) {
    return std::clamp(config::lenient_number(text(key)), 0, longest);
  }
  // The fallback stands in when strict_number yields no value, and it is clamped like a number
  // read. A negative setting becomes 0, not the fallback.
  int32_t strict(const char* key, int32_t fallback, int32_t longest) {
    return std::clamp(config::strict_number(text(key)).value_or(fallback), 0, longest);
  }

 private:
  config::Configuration& configuration_;
  std::string digit_;
};

}  // namespace

// Only the first letter decides, and an empty setting is off: "SIM" is on, "nao" is off.
bool switch_value(std::string_view text) {
  return !text.empty() && text.front() != 'N' && text.front() != 'n';
}

synth::SpeedSettings read_speed_settings(config::Configuration& configuration, int speed) {
  SpeedKeys keys(configuration, speed);
  synth::SpeedSettings settings;
  synth::UnitSettings& units = settings.units;
  // A longer name is cut to the capacity, not refused.
  units.database_name = keys.text("DIFONES").substr(0, synth::kDatabaseNameCapacity);
  units.cut_length = keys.lenient("CORTEFON", kLongestUnitLength);
  units.kept_length = keys.strict("SOBRAFON", 0, kLongestUnitLength);
  units.word_gap = keys.strict("INTERPAL", 0, kLongestWordGap);
  settings.playback.period_cutting = switch_value(keys.text("CORTAFALA"));
  settings.playback.quick_playback = switch_value(keys.text("RAPIDINHO"));
  // Pause lengths are in milliseconds, as TalkingServices::pause takes them.
  settings.pauses.full_stop = keys.strict("PAUSAPONTO", 250, kLongestPause);
  settings.pauses.comma = keys.strict("PAUSAVIRG", 150, kLongestPause);
  settings.pauses.colon = keys.strict("PAUSADOISPONTOS", 200, kLongestPause);
  return settings;
}

synth::DatabaseDirectories read_database_directories(platform::Profile& profile,
                                                     platform::Installation& installation) {
  const config::DirectoryDefaults defaults = config::installed_directory_defaults(installation);
  // The order matters, as the fields are filled by position: letters first, then diphones.
  return {config::synthesizer_letters_directory(profile, defaults),
          config::diphone_directory(profile, defaults)};
}

}  // namespace zorave::talk
