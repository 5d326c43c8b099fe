// SPDX-License-Identifier: GPL-3.0-or-later
// The settings-file writer of the POSIX platform, the counterpart of the
// reader: sets one value in a private-profile file and leaves every other
// byte of it as it was (comments, other keys, blank lines, line ends).
#pragma once

#include <string>
#include <string_view>

namespace zorave::platform {

enum class ProfileWriteError {
  kNone,
  kBadSection,    // empty, with blanks around it, or holding "]" or a line end
  kBadKey,        // empty, with blanks around it, beginning with ";" or "[",
                  // or holding "=" or a line end
  kBadValue,      // holding a line end or a NUL byte
  kValueTooLong,  // longer than the reader keeps
  kFile,          // the file could not be read or written
};

// Whether a section, key and value (Windows-1252) can be written so that the
// reader gives the value back as it is.
ProfileWriteError check_profile_entry(std::string_view section, std::string_view key,
                                      std::string_view value);

// The bytes of a settings file (UTF-8, as on disk) with `key` of `section`
// set to `value` (Windows-1252, checked by check_profile_entry). The first
// key of that name in the first section of that name (the one the reader
// finds) gets the new value after its "="; a missing key is added after
// the last non-blank line of that section, and a missing section at the end
// of the file. New lines end as the file's first line does (LF when it has
// none). A value the reader would change (blanks around it, or quotes
// around the whole of it) is written in double quotes.
std::string with_profile_value(std::string_view content, std::string_view section,
                               std::string_view key, std::string_view value);

class ProfileWriter {
 public:
  // Sets `key` of `section` to `value` in the file at `path` (all in
  // Windows-1252), creating the file when there is none. The new content is
  // written under a temporary name in the same directory and renamed over
  // the file, so the file is always either the old or the new one whole.
  // An existing file keeps its permissions; a symbolic link keeps pointing
  // at the file it names, which is the one rewritten.
  ProfileWriteError write_string(const std::string& section, const std::string& key,
                                 const std::string& value, const std::string& path);

  // What went wrong with the file at the last kFile ("cannot write PATH:
  // REASON", in UTF-8).
  const std::string& failure() const { return failure_; }

 private:
  ProfileWriteError fail(std::string_view what, const std::string& utf8_path, int error);

  std::string failure_;
};

}  // namespace zorave::platform
