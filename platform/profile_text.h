// The rules of our private-profile reader over a settings file's text
// (Windows-1252, already read): "[section]" lines, "key=value" lines, and
// everything else ignored. They need no operating system, so the same rules
// can be checked against the desktop platform's own reader.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zorave::platform {

// The longest value the reader keeps; longer ones are cut.
inline constexpr size_t kMaxProfileValueLength = 254;
// A settings file may begin with this mark, which is no part of its text.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// One line of a settings file (Windows-1252, without its line end) as the
// reader sees it: a section line, a key line, or anything else (blank lines,
// comments, lines without "="). The views point into the line.
struct ProfileLine {
  enum class Kind { kOther, kSection, kKey };
  Kind kind = Kind::kOther;
  std::string_view name;       // of the section or the key, without surrounding blanks
  std::string_view raw_value;  // a key line's text after the first "="
};
ProfileLine parse_profile_line(std::string_view line);

// Whether two section or key names are the same without regard to case.
bool same_profile_name(std::string_view a, std::string_view b);

// The value of `key` in the first section named `section` of `content`:
// names match without regard to case and to blanks around them, in the
// file and in the query alike; the first of duplicate keys wins; one pair
// of quotes around the whole value is removed and the value is cut to
// kMaxProfileValueLength characters. Nothing when the section or the key
// is missing.
std::optional<std::string> find_profile_value(std::string_view content, std::string_view section,
                                              std::string_view key);

}  // namespace zorave::platform
