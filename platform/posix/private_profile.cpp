// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/private_profile.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/encoding.h"
#include "platform/paths.h"
#include "text/characters.h"

namespace zorave::platform {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// Removes one pair of matching quotes around the whole value.
std::string_view unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// A value is text: a NUL byte ends it, as it would for any C caller.
std::string_view up_to_nul(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

std::string value_of(std::string_view raw) {
  std::string_view value = unquote(trim(up_to_nul(raw)));
  return std::string(value.substr(0, kMaxProfileValueLength));
}

// Walks the lines of a file's content: LF ends a line, and a carriage return
// right before it (or at the very end) is not part of the line.
class LineReader {
 public:
  explicit LineReader(std::string_view content) : rest_(content) {}

  bool next(std::string_view& line) {
    if (done_) return false;
    const size_t end = rest_.find('\n');
    line = rest_.substr(0, end);
    if (end == std::string_view::npos) {
      done_ = true;
    } else {
      rest_.remove_prefix(end + 1);
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
  }

 private:
  std::string_view rest_;
  bool done_ = false;
};

// The name of a section line ("[name]", or "[name" up to the line end).
std::string_view section_name(std::string_view line) {
  line.remove_prefix(1);
  return trim(line.substr(0, line.find(']')));
}

// The raw value of `key` in the first section named `section`. The names
// asked for are trimmed as the names in the file are, so " A " finds "[A]".
std::optional<std::string_view> find_raw_value(std::string_view content, std::string_view section,
                                               std::string_view key) {
  section = trim(section);
  key = trim(key);
  LineReader lines(content);
  std::string_view line;
  bool inside = false;
  while (lines.next(line)) {
    const ProfileLine parsed = parse_profile_line(line);
    if (parsed.kind == ProfileLine::Kind::kSection) {
      if (inside) return std::nullopt;  // later sections of the same name do not count
      inside = text::same_text_ignoring_case(parsed.name, section);
      continue;
    }
    if (inside && parsed.kind == ProfileLine::Kind::kKey &&
        text::same_text_ignoring_case(parsed.name, key)) {
      return parsed.raw_value;
    }
  }
  return std::nullopt;
}

}  // namespace

ProfileLine parse_profile_line(std::string_view line) {
  line = trim(line);
  if (line.starts_with('[')) return {ProfileLine::Kind::kSection, section_name(line), {}};
  if (line.starts_with(';')) return {};
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) return {};
  const std::string_view name = trim(line.substr(0, equals));
  if (name.empty()) return {};
  return {ProfileLine::Kind::kKey, name, line.substr(equals + 1)};
}

bool same_profile_name(std::string_view a, std::string_view b) {
  return text::same_text_ignoring_case(a, b);
}

PrivateProfile::PrivateProfile(std::string system_directory)
    : system_directory_(std::move(system_directory)) {}

std::string PrivateProfile::get_string(const std::string& section, const std::string& key,
                                       const std::string& fallback, const std::string& file) {
  const std::optional<std::string> content = read_settings_file(path_of(file));
  if (!content) return fallback;
  const std::optional<std::string_view> raw = find_raw_value(*content, section, key);
  if (!raw) return fallback;
  return value_of(*raw);
}

std::string PrivateProfile::system_directory() {
  return system_directory_;
}

// A bare name lives in the system directory; anything with a separator is a path.
std::string PrivateProfile::path_of(const std::string& file) const {
  if (std::any_of(file.begin(), file.end(), is_path_separator) || system_directory_.empty())
    return file;
  return with_trailing_separator(system_directory_) + file;
}

}  // namespace zorave::platform
