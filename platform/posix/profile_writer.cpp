// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/profile_writer.h"

#include <cstring>
#include <optional>

#include "platform/encoding.h"
#include "platform/posix/private_profile.h"

namespace zorave::platform {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

bool has_line_end(std::string_view text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool has_blank_around(std::string_view text) {
  return is_blank(text.front()) || is_blank(text.back());
}

// The value as it goes after "=": in double quotes when the reader would
// otherwise take blanks or a pair of quotes off it.
std::string encoded_value(std::string_view value) {
  const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                      value.back() == value.front();
  if (!value.empty() && (has_blank_around(value) || quoted)) {
    return std::string("\"").append(value).append("\"");
  }
  return std::string(value);
}

// One line of the file: [begin, text_end) is its text, [text_end, next) its
// line end.
struct RawLine {
  size_t begin = 0;
  size_t text_end = 0;
  size_t next = 0;
};

RawLine line_at(std::string_view content, size_t begin) {
  const size_t feed = content.find('\n', begin);
  RawLine line{begin, feed == std::string_view::npos ? content.size() : feed, 0};
  line.next = feed == std::string_view::npos ? content.size() : feed + 1;
  if (line.text_end > begin && content[line.text_end - 1] == '\r') --line.text_end;
  return line;
}

// The line end of the file's first line; LF when there is none.
std::string_view line_end_of(std::string_view content) {
  const size_t feed = content.find('\n');
  if (feed == std::string_view::npos) return content.ends_with('\r') ? "\r\n" : "\n";
  return feed > 0 && content[feed - 1] == '\r' ? "\r\n" : "\n";
}

// What must come before a line added at the end: the last line's end when
// it has none (a lone carriage return there becomes CR LF, not a second CR).
std::string_view ending_of_last_line(std::string_view content, std::string_view line_end) {
  if (content.empty() || content.ends_with('\n')) return "";
  if (content.ends_with('\r')) return "\n";
  return line_end;
}

// Where the first section named `section` is, as the reader finds it.
struct SectionPlace {
  bool found = false;
  std::optional<RawLine> key_line;  // the first line of the key in it
  size_t after_last_line = 0;       // after its last non-blank line
};

SectionPlace find_section(std::string_view content, std::string_view section,
                          std::string_view key) {
  SectionPlace place;
  size_t at = content.starts_with(kUtf8ByteOrderMark) ? kUtf8ByteOrderMark.size() : 0;
  while (at < content.size()) {
    const RawLine line = line_at(content, at);
    at = line.next;
    const std::string text =
        settings_text_from_file(content.substr(line.begin, line.text_end - line.begin));
    const ProfileLine parsed = parse_profile_line(text);
    if (parsed.kind == ProfileLine::Kind::kSection) {
      if (place.found) break;  // later sections of the same name do not count
      place.found = same_profile_name(parsed.name, section);
      place.after_last_line = line.next;
      continue;
    }
    if (!place.found) continue;
    if (parsed.kind == ProfileLine::Kind::kKey && same_profile_name(parsed.name, key)) {
      place.key_line = line;
      break;
    }
    if (text.find_first_not_of(" \t") != std::string::npos) place.after_last_line = line.next;
  }
  return place;
}

}  // namespace

ProfileWriteError check_profile_entry(std::string_view section, std::string_view key,
                                      std::string_view value) {
  if (section.empty() || has_blank_around(section) || has_line_end(section) ||
      section.find(']') != std::string_view::npos) {
    return ProfileWriteError::kBadSection;
  }
  if (key.empty() || has_blank_around(key) || has_line_end(key) || key.front() == ';' ||
      key.front() == '[' || key.find('=') != std::string_view::npos) {
    return ProfileWriteError::kBadKey;
  }
  if (has_line_end(value)) return ProfileWriteError::kBadValue;
  if (value.size() > kMaxProfileValueLength) return ProfileWriteError::kValueTooLong;
  return ProfileWriteError::kNone;
}

std::string with_profile_value(std::string_view content, std::string_view section,
                               std::string_view key, std::string_view value) {
  const std::string_view line_end = line_end_of(content);
  const std::string key_line = settings_text_to_file(std::string(key) + "=" + encoded_value(value));
  const SectionPlace place = find_section(content, section, key);
  std::string out(content);
  if (place.key_line) {
    // The key keeps its spelling and everything before "=".
    const size_t equals = content.find('=', place.key_line->begin);
    out.replace(equals + 1, place.key_line->text_end - equals - 1,
                settings_text_to_file(encoded_value(value)));
    return out;
  }
  if (place.found) {
    const size_t at = place.after_last_line;
    if (at == content.size()) {
      out += ending_of_last_line(content, line_end);
      out += key_line;
      out += line_end;
    } else {
      out.insert(at, key_line + std::string(line_end));
    }
    return out;
  }
  out += ending_of_last_line(content, line_end);
  out += settings_text_to_file(std::string("[").append(section).append("]"));
  out += line_end;
  out += key_line;
  out += line_end;
  return out;
}
}  // namespace zorave::platform
