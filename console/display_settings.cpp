#include "console/display_settings.h"

namespace zorave::console {
namespace {

const std::string kSettingsFile = "ZORAVE.INI";
const std::string kVideo = "VIDEO";
// The settings are read into buffers of 80 characters.
constexpr size_t kValueLimit = 79;
// The character size on a desktop of this size when none is set.
constexpr int kReferenceWidth = 1024;
constexpr int kReferenceHeight = 734;
constexpr int kReferenceCharWidth = 13;
constexpr int kReferenceCharHeight = 28;
constexpr int kDefaultForegroundWhenEmpty = 7;

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

int digit_value(char c, bool hexadecimal) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hexadecimal) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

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
    std::string value = profile_.get_string(section, key, fallback, kSettingsFile);
    if (value.size() > kValueLimit) value.resize(kValueLimit);
    return value;
  }
  std::string video(const std::string& key, const std::string& fallback) {
    return read(kVideo, key, fallback);
  }

 private:
  platform::Profile& profile_;
};

// A character size: the number set, or the share of the work area.
int character_size(const std::string& value, int work_area_size, int reference, int size) {
  if (value.empty())
    return static_cast<int>(static_cast<int64_t>(work_area_size) * size / reference);
  bool valid = false;
  return static_cast<int>(settings_number(value, valid));
}

uint8_t text_attribute(const std::string& background, const std::string& foreground) {
  bool valid = false;
  const int64_t back = settings_number(background, valid);
  const int64_t fore =
      foreground.empty() ? kDefaultForegroundWhenEmpty : settings_number(foreground, valid);
  return static_cast<uint8_t>((back * 16 + fore) & 0xFF);
}

}  // namespace

int64_t settings_number(std::string_view text, bool& valid) {
  text = trim_blanks(text);
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  bool hexadecimal = false;
  if (!text.empty() && text[0] == '$') {
    hexadecimal = true;
    text.remove_prefix(1);
  } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    hexadecimal = true;
    text.remove_prefix(2);
  }
  // Kept modulo 2^64: only the low bits of a huge number count.
  uint64_t value = 0;
  size_t digits = 0;
  for (; digits < text.size(); ++digits) {
    const int digit = digit_value(text[digits], hexadecimal);
    if (digit < 0) break;
    value = value * (hexadecimal ? 16u : 10u) + static_cast<uint64_t>(digit);
  }
  valid = digits > 0 && digits == text.size();
  if (negative) value = ~value + 1;
  return static_cast<int64_t>(value);
}

ColourMap parse_colour_map(std::string_view value) {
  ColourMap map = identity_colour_map();
  std::string rest(value);
  rest += ',';
  for (size_t entry = 0; entry < map.size(); ++entry) {
    const size_t comma = rest.find(',');
    if (comma == std::string::npos) break;
    bool valid = false;
    map[entry] = static_cast<uint8_t>(settings_number(rest.substr(0, comma), valid) & 0xFF);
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
  settings.braille_mode = mode.empty() ? 0 : static_cast<uint8_t>(mode[0]) & 3;
  const std::string zoom = reader.video("AMPLIF", "2");
  settings.zoom = zoom.empty() ? 0 : static_cast<uint8_t>(zoom[0]) & 7;
  if (settings.zoom < 1) settings.zoom = 2;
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
