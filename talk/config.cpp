/*
 * Looks up one setting at a time: it picks the settings file, reads the value through the profile
 * and replaces the "@" markers with the program directory, which is itself a setting of that file.
 * Nothing is kept between lookups, so each one decides anew which file applies and then uses that
 * name for both reads. The start directory serves as the fallback for the file and for the program
 * directory. Number reading stands apart and uses no configuration.
 */
#include "talk/config.h"

#include <limits>
#include <utility>

namespace zorave::talk {
namespace {

constexpr const char* kSettingsFileName = "ZORAVE.INI";
constexpr const char* kFamilySection = "ZORAVE";
constexpr const char* kProgramDirectoryKey = "PGMZORAVE";

std::string joined(const std::string& directory, const std::string& name) {
  if (!directory.empty() && directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of the hexadecimal prefix at the start of `text`, or 0 when none.
size_t hex_prefix_length(std::string_view text) {
  if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) return 1;
  if (text.starts_with("0x") || text.starts_with("0X")) return 2;
  return 0;
}

// Accumulates digits of `base` while the magnitude stays at or below `limit`;
// beyond it the result stays at `limit`.
int64_t digits_value(std::string_view digits, int base, int64_t limit) {
  int64_t value = 0;
  for (char c : digits) {
    // Letters count as digits here in either base; the range test below is what ends a decimal
    // number at "a" (10).
    const int digit = hex_digit_value(c);
    if (digit < 0 || digit >= base) break;
    value = value * base + digit;
    // Testing after each digit keeps `value` below the limit before the next multiplication, so a
    // digit string of any length cannot overflow 64 bits.
    if (value >= limit) return limit;
  }
  return value;
}

int32_t saturated(int64_t value) {
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value < kMin ? kMin : (value > kMax ? kMax : value));
}

}  // namespace

Configuration::Configuration(platform::Profile& profile, platform::FileSystem& files,
                             std::string start_directory)
    : profile_(profile), files_(files), start_directory_(std::move(start_directory)) {}

const std::string& Configuration::start_directory() const {
  return start_directory_;
}

std::string Configuration::settings_file() {
  if (files_.file_exists(joined(profile_.system_directory(), kSettingsFileName))) {
    return kSettingsFileName;
  }
  return start_directory_ + "/" + kSettingsFileName;
}

std::string Configuration::lookup(const std::string& section, const std::string& key) {
  const std::string file = settings_file();
  std::string value =
      profile_.get_string(section.empty() ? kFamilySection : section, key, "", file);
  return expand_markers(std::move(value), file);
}

std::string Configuration::program_directory(const std::string& file) {
  std::string directory = profile_.get_string(kFamilySection, kProgramDirectoryKey, "", file);
  // This value is not expanded itself, so one that begins with "@" cannot be used and counts as
  // unset.
  if (directory.empty() || directory.front() == '@') return start_directory_;
  return directory;
}

// A leading "@" and every "@/" stand for the program directory. The scan only
// looks at text after each inserted directory, so markers inside the program
// directory itself stay as they are and the expansion always ends.
std::string Configuration::expand_markers(std::string value, const std::string& file) {
  std::string directory;
  bool directory_read = false;
  const auto insert_at = [&](size_t at) {
    // The directory is read at the first marker only: a value without markers needs no second
    // profile read, and one with several needs just one.
    if (!directory_read) {
      directory = program_directory(file);
      directory_read = true;
    }
    value.replace(at, 1, directory);
    return at + directory.size();
  };
  size_t scan_from = 0;
  // A leading "@" needs no "/" after it, unlike later ones. With the directory "/p", "@/a;@/b"
  // first becomes "/p/a;@/b" with the scan at 2, then the marker at 5 gives "/p/a;/p/b".
  if (value.starts_with('@')) scan_from = insert_at(0);
  for (size_t at = value.find("@/", scan_from); at != std::string::npos;
       at = value.find("@/", scan_from)) {
    scan_from = insert_at(at);
  }
  return value;
}

std::string start_directory_from(std::string current_directory) {
  // settings_file() adds its own "/", so the root "/" must become "" to give "/ZORAVE.INI" with a
  // single slash.
  if (!current_directory.empty() && current_directory.back() == '/') current_directory.pop_back();
  return current_directory;
}

int32_t lenient_number(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  // One more than INT32_MAX, so that "-2147483648" keeps its full magnitude; without a sign the
  // same digits are brought down to INT32_MAX by saturated().
  constexpr int64_t kMaxMagnitude = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  // The prefix is tested before the sign, so the two do not combine: "-$10" stops at the "$" and
  // gives 0.
  if (const size_t prefix = hex_prefix_length(text); prefix > 0) {
    return saturated(digits_value(text.substr(prefix), 16, kMaxMagnitude));
  }
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  const int64_t magnitude = digits_value(text, 10, kMaxMagnitude);
  return saturated(negative ? -magnitude : magnitude);
}

}  // namespace zorave::talk
