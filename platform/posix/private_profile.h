// SPDX-License-Identifier: GPL-3.0-or-later
// The settings-file reader of the POSIX platform: private-profile files
// ("[section]" lines and "key=value" lines) read in the system's code page.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/profile.h"

namespace zorave::platform {

// The longest value the reader keeps; longer ones are cut.
inline constexpr size_t kMaxProfileValueLength = 254;
// The most of a settings file the reader reads: thousands of times what a
// family's settings need; the rest of a longer file is not read, so a huge
// or endless file costs neither time nor memory at every lookup.
inline constexpr size_t kLargestProfileRead = size_t{16} << 20;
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

// A settings file's content in Windows-1252, up to `kLargestProfileRead`
// bytes and without a UTF-8 byte order mark (the file is in the system code
// page: UTF-8 on POSIX, Windows-1252 on Windows); nothing when it is not a
// regular file that can be read. Each platform reads it its own way.
std::optional<std::string> read_settings_file(const std::string& path);
// A settings file's text in Windows-1252 and back, for its writer.
std::string settings_text_from_file(std::string_view file_text);
std::string settings_text_to_file(std::string_view text);

// Reads one value at a time; the file is read anew on every call, so a change
// to it is seen by the next lookup.
class PrivateProfile : public Profile {
 public:
  // `system_directory` is where bare file names are looked for (Windows-1252).
  explicit PrivateProfile(std::string system_directory);

  // Section and key names match without regard to case and to blanks
  // around them, in the file and in the query alike. Only the first
  // section of the name is searched, and the first of duplicate keys wins.
  // Values are cut to 254 characters. `fallback` (unchanged) when the file,
  // the section or the key is missing, or the file cannot be read.
  std::string get_string(const std::string& section, const std::string& key,
                         const std::string& fallback, const std::string& file) override;
  std::string system_directory() override;

  // Where `file` is: a bare name in the system directory, anything else as given.
  std::string path_of(const std::string& file) const;

 private:
  std::string system_directory_;
};

}  // namespace zorave::platform
