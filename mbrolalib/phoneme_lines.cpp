// SPDX-License-Identifier: GPL-3.0-or-later
#include "mbrolalib/phoneme_lines.h"

#include <charconv>
#include <cmath>

namespace zorave::mbrola {
namespace {

constexpr size_t kMaxName = 32;  // as the database allows

// Line ends are not blanks here, because split_lines has already removed them.
bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// The next blank-separated word of `text`, from `at` on; empty at the end.
std::string_view next_word(std::string_view text, size_t& at) {
  while (at < text.size() && blank(text[at])) ++at;
  const size_t start = at;
  while (at < text.size() && !blank(text[at])) ++at;
  return text.substr(start, at - start);
}

// The whole word must be a number, so "12ms" is refused, and so is "+5", as from_chars takes no
// plus sign. It also reads "inf" and "nan", which the finite test turns away.
bool number(std::string_view word, float& value) {
  if (word.empty() || word.size() > 32) return false;
  const auto [end, result] = std::from_chars(word.data(), word.data() + word.size(), value);
  return result == std::errc() && end == word.data() + word.size() && std::isfinite(value);
}

// Makes input fit for an error message: cut to 32 bytes, with control characters shown as "?".
std::string shown(std::string_view word) {
  std::string out;
  for (char c : word.substr(0, kMaxName)) out += (static_cast<unsigned char>(c) < 32) ? '?' : c;
  return out;
}

}  // namespace

bool parse_phoneme_line(std::string_view text, PhonemeLine& line, std::string& error) {
  // Clears what an earlier line left, so its targets cannot leak into this one.
  line = PhonemeLine();
  size_t at = 0;
  const std::string_view name = next_word(text, at);
  // Blank lines and comments succeed with kind kNothing, which tells the caller to skip them.
  if (name.empty() || name[0] == ';') return true;
  if (name[0] == '#') {
    line.kind = PhonemeLine::Kind::kFlush;
    return true;
  }
  if (name.size() > kMaxName) {
    error = "phoneme name too long: " + shown(name);
    return false;
  }
  const std::string_view duration = next_word(text, at);
  if (duration.empty()) {
    error = "phoneme " + shown(name) + " has no duration";
    return false;
  }
  if (!number(duration, line.duration) || line.duration < 0 || line.duration > kMaxDuration) {
    error = "phoneme " + shown(name) + " has a bad duration: " + shown(duration);
    return false;
  }
  for (;;) {
    const std::string_view position = next_word(text, at);
    // A comment may begin only where a position is due; a ";" in the pitch's place is a bad
    // target.
    if (position.empty() || position[0] == ';') break;
    const std::string_view pitch = next_word(text, at);
    PitchTarget target;
    if (pitch.empty() || !number(position, target.position) || !number(pitch, target.hertz)) {
      error = "phoneme " + shown(name) + " has a bad pitch target: " + shown(position);
      return false;
    }
    if (target.hertz < 20 || target.hertz > 2000) {
      error = "phoneme " + shown(name) + " has a pitch out of range: " + shown(pitch);
      return false;
    }
    // Positions outside the phoneme are pulled to its edge, 120 becoming 100, whereas a pitch out
    // of range fails the line.
    target.position = std::fmin(100.0f, std::fmax(0.0f, target.position));
    // Targets past the limit are still checked, so a bad one fails the line even though it would
    // be dropped.
    if (line.targets.size() < kMaxTargets) line.targets.push_back(target);
  }
  // Set last, so a refused line keeps kind kNothing and an empty name.
  line.kind = PhonemeLine::Kind::kPhoneme;
  line.name = std::string(name);
  return true;
}

// The pieces are views into the text and are valid only as long as it is.
std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t k = 0; k < text.size(); ++k) {
    if (text[k] != '\n' && text[k] != '\r') continue;
    lines.push_back(text.substr(start, k - start));
    // A carriage return with its line feed is one line end, not two.
    if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') ++k;
    start = k + 1;
  }
  // A last line without a line end still counts; a text that ends in one adds no empty line.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace zorave::mbrola
