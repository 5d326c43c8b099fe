/*
 * Turns the configuration texts of one speech speed into a SpeedSettings. Each key is looked up
 * with the speed's number appended, then read as a text, a number or a switch. For numbers with a
 * fallback, strict_number checks the form of the text and leaves the conversion to
 * talk::lenient_number; a text of any other form gives way to the fallback.
 */
#include "synth/settings.h"

namespace zorave::synth {
namespace {

constexpr const char* kSection = "SINTETIZADOR";

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

bool is_digit_of(char c, bool hexadecimal) {
  if (c >= '0' && c <= '9') return true;
  return hexadecimal && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

size_t hex_prefix_length(std::string_view text) {
  if (text.starts_with("0x") || text.starts_with("0X")) return 2;
  if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) return 1;
  return 0;
}

bool all_digits(std::string_view digits, bool hexadecimal) {
  // A prefix or a sign with nothing after it, as in "0x" or "-", is no number.
  if (digits.empty()) return false;
  for (const char c : digits) {
    if (!is_digit_of(c, hexadecimal)) return false;
  }
  return true;
}

class SpeedKeys {
 public:
  SpeedKeys(talk::Configuration& configuration, int speed)
      : configuration_(configuration), digit_(std::to_string(speed)) {}

  // For speed 3 the key DIFONES is looked up as DIFONES3.
  std::string text(const char* key) { return configuration_.lookup(kSection, key + digit_); }
  int32_t strict(const char* key, int32_t fallback) {
    return strict_number(text(key)).value_or(fallback);
  }

 private:
  talk::Configuration& configuration_;
  std::string digit_;
};

}  // namespace

std::optional<int32_t> strict_number(std::string_view text) {
  std::string_view rest = text;
  while (!rest.empty() && is_blank(rest.front())) rest.remove_prefix(1);
  if (const size_t prefix = hex_prefix_length(rest); prefix > 0) {
    if (!all_digits(rest.substr(prefix), true)) return std::nullopt;
  } else {
    // A sign is taken only before decimal digits: "-250" is a number, "-$10" is not. A trailing
    // blank also fails the test.
    if (rest.starts_with('-') || rest.starts_with('+')) rest.remove_prefix(1);
    if (!all_digits(rest, false)) return std::nullopt;
  }
  return talk::lenient_number(text);
}

// Only the first character counts: an empty text or one beginning with N is off, anything else is
// on, even "0".
bool switch_value(std::string_view text) {
  return !text.empty() && text.front() != 'N' && text.front() != 'n';
}

SpeedSettings read_speed_settings(talk::Configuration& configuration, int speed) {
  SpeedKeys keys(configuration, speed);
  SpeedSettings settings;
  settings.units.database_name = keys.text("DIFONES").substr(0, kDatabaseNameCapacity);
  settings.units.cut_length = talk::lenient_number(keys.text("CORTEFON"));
  settings.units.kept_length = keys.strict("SOBRAFON", 0);
  // The fallback replaces the initial value of UnitSettings, so without this key the gap is 0, not
  // 100.
  settings.units.word_gap = keys.strict("INTERPAL", 0);
  settings.playback.period_cutting = switch_value(keys.text("CORTAFALA"));
  settings.playback.quick_playback = switch_value(keys.text("RAPIDINHO"));
  settings.pauses.full_stop = keys.strict("PAUSAPONTO", 250);
  settings.pauses.comma = keys.strict("PAUSAVIRG", 150);
  settings.pauses.colon = keys.strict("PAUSADOISPONTOS", 200);
  return settings;
}

}  // namespace zorave::synth
