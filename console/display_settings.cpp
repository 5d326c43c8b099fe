// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/display_settings.h"

#include <algorithm>

#include "config/numbers.h"
#include "config/system_copy.h"

namespace zorave::console {
namespace {

using config::trimmed_number;

// Reads text values from the settings file and turns them into numbers, flags and a colour map for
// the window. Each value passes through one reader that supplies a default and a length limit, and
// is then interpreted by a small rule of its own, often by a single character. Numbers are reduced
// to a range or to their low bits rather than rejected, so reading always yields a complete set of
// settings.
const std::string kVideo = "VIDEO";
// The settings are read into buffers of 80 characters.
constexpr size_t kValueLimit = 79;
// The character size on a desktop of this size when none is set.
constexpr int kReferenceWidth = 1024;
constexpr int kReferenceHeight = 734;
constexpr int kReferenceCharWidth = 13;
constexpr int kReferenceCharHeight = 28;
constexpr int kDefaultForegroundWhenEmpty = 7;

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The first character of a value is S or s.
bool says_yes(std::string_view value) {
  return !value.empty() && upper(value[0]) == 'S';
}

class SettingsReader {
 public:
  explicit SettingsReader(platform::Profile& profile) : profile_(profile) {}
  std::string read(const std::string& section, const std::string& key,
                   const std::string& fallback) {
    return config::read_system_copy(profile_, section, key, fallback, kValueLimit);
  }
  std::string video(const std::string& key, const std::string& fallback) {
    return read(kVideo, key, fallback);
  }

 private:
  platform::Profile& profile_;
};

// A character size: the number set, or the share of the work area; held
// to what a screen can show, whatever the number.
int character_size(const std::string& value, int work_area_size, int reference, int size) {
  bool valid = false;
  // Without a value, the size scales with the work area: a width of 1920 gives 1920 * 13 / 1024 =
  // 24. The product is made in 64 bits, and the clamp comes before the narrowing to int. Negative
  // numbers are kept down to the limit.
  const int64_t pixels =
      value.empty() ? int64_t{work_area_size} * size / reference : trimmed_number(value, valid);
  return static_cast<int>(
      std::clamp<int64_t>(pixels, -kLargestCharacterSize, kLargestCharacterSize));
}

uint8_t text_attribute(const std::string& background, const std::string& foreground) {
  bool valid = false;
  // Only the low 8 bits count, so the sum is made without a sign.
  const auto back = static_cast<uint64_t>(trimmed_number(background, valid));
  const auto fore = foreground.empty() ? uint64_t{kDefaultForegroundWhenEmpty}
                                       : static_cast<uint64_t>(trimmed_number(foreground, valid));
  // Background 1 and foreground 14 give 16 + 14 = 30, or 0x1E. A foreground above 15 carries into
  // the background: 1 and 17 give 33, or 0x21.
  return static_cast<uint8_t>((back * 16 + fore) & 0xFF);
}

}  // namespace

ColourMap parse_colour_map(std::string_view value) {
  ColourMap map = identity_colour_map();
  std::string rest(value);
  // The added comma ends the last field like the others. For "4,5" the first two entries become 4
  // and 5, then no comma is left and the remaining entries keep their identity values.
  rest += ',';
  for (size_t entry = 0; entry < map.size(); ++entry) {
    const size_t comma = rest.find(',');
    if (comma == std::string::npos) break;
    bool valid = false;
    // Stored before the validity check, so a field that ends the list still sets its entry. A
    // number such as 300 becomes 300 - 256 = 44.
    map[entry] = static_cast<uint8_t>(trimmed_number(rest.substr(0, comma), valid) & 0xFF);
    if (!valid) break;
    rest.erase(0, comma + 1);
  }
  return map;
}

DisplaySettings read_display_settings(platform::Profile& profile, const platform::Rect& work_area,
                                      std::optional<std::string>& face_name) {
  SettingsReader reader(profile);
  DisplaySettings settings;
  settings.colour_map =
      parse_colour_map(reader.video("TABCORES", "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"));
  settings.colours_fixed = says_yes(reader.video("CORESFIXAS", "N"));
  settings.pixel_copy_scrolling = says_yes(reader.video("LENTO", "N"));
  const std::string background = reader.video("CORFUNDO", "0");
  const std::string foreground = reader.video("CORLETRA", "15");
  settings.text_attribute = text_attribute(background, foreground);
  const std::string mode = reader.read("BRAILLE", "MODO", "0");
  // Only the low two bits of the first character count: "2" is 0x32 and gives 2, "5" is 0x35 and
  // gives 1.
  settings.braille_mode = mode.empty() ? 0 : static_cast<uint8_t>(mode[0]) & 3;
  const std::string zoom = reader.video("AMPLIF", "2");
  // The low three bits of the first character: "3" gives 3, while "8" is 0x38 and gives 0, which
  // the next line turns into 2.
  settings.zoom = zoom.empty() ? 0 : static_cast<uint8_t>(zoom[0]) & 7;
  if (settings.zoom < 1) settings.zoom = 2;
  // A name already held wins over the file, so a later creation with the same optional keeps the
  // first font.
  if (!face_name) face_name = reader.video("FONTE", "Lucida Console");
  settings.font.face = *face_name;
  settings.font.width = character_size(reader.video("LARGURALETRA", ""), work_area.width(),
                                       kReferenceWidth, kReferenceCharWidth);
  settings.font.height = character_size(reader.video("ALTURALETRA", ""), work_area.height(),
                                        kReferenceHeight, kReferenceCharHeight);
  settings.font.weight = 0;
  const std::string placement = reader.video("CANTOTELA", "SIM");
  settings.maximized = !(placement.size() >= 2 && upper(placement[1]) == 'S');
  return settings;
}

}  // namespace zorave::console
