// The settings-file reader of the POSIX platform: private-profile files
// ("[section]" lines and "key=value" lines) read in the system's code page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/profile.h"
#include "platform/profile_text.h"

namespace zorave::platform {

// The most of a settings file the reader reads: thousands of times what a
// family's settings need; the rest of a longer file is not read, so a huge
// or endless file costs neither time nor memory at every lookup.
inline constexpr size_t kLargestProfileRead = size_t{16} << 20;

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
