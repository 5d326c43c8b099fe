// SPDX-License-Identifier: GPL-3.0-or-later
#include "mbrolavoice/prosody.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>

#include "mbrolavoice/voice_text.h"

namespace zorave::mbrolavoice {

namespace {

// Headers are compared byte for byte with trimmed file lines, so the case and the single-byte
// accented letters, written here as escapes, must match exactly.
const std::string kDurationHeader = "[DURA\xC7\xC3O]";
const std::string kKeysHeader = "[CHAVES]";
// The literal is split because a hex escape takes in every hex digit that follows: joined, the D
// of "DIA" would become part of the escape.
const std::string kRulesHeader =
    "[PROS\xD3"
    "DIA]";
// Must stay above the messages built from it: objects at namespace scope are initialized in the
// order they are defined in this file.
const std::string kPrefix =
    "Configura\xE7\xE3o da pros\xF3"
    "dia: ";
const std::string kWrongPhoneme = kPrefix + "fonema errado: ";
const std::string kWrongKey = kPrefix + "chave errada: ";
const std::string kNotFound =
    "Configura\xE7\xE3o da pros\xF3"
    "dia n\xE3o foi achada";

const std::string kDurationRange =
    kPrefix + "dura\xE7\xE3o fora de 0 a " + std::to_string(kLongestPhoneme) + " ms: ";
const std::string kPitchRange = kPrefix + "tom fora de " + std::to_string(kLowestPitch) + " a " +
                                std::to_string(kHighestPitch) + " Hz: ";
const std::string kLevelRange =
    kPrefix + "n\xEDvel fora de 0 a " + std::to_string(Prosody::kHighestLevel) + " %: ";

// A whole decimal integer with blanks around it. One too large for any
// integer counts as the largest of its sign, so that a range refuses it.
bool integer_of(const std::string& text, long long& value) {
  const std::string t = trimmed(text);
  if (t.empty()) return false;
  const char* first = t.data();
  // from_chars accepts a minus sign but not a plus sign.
  if (*first == '+') ++first;
  const char* last = t.data() + t.size();
  const auto [end, error] = std::from_chars(first, last, value);
  // Anything left after the digits refuses the text, so "12ms" is no number.
  if (end != last) return false;
  // from_chars leaves `value` untouched on overflow, so the extreme is set here by sign.
  if (error == std::errc::result_out_of_range) {
    value = *first == '-' ? std::numeric_limits<long long>::min()
                          : std::numeric_limits<long long>::max();
    return true;
  }
  // Still needed after the end check: for a lone "+" the range is empty, so `end` equals `last`
  // although no number was read.
  return error == std::errc();
}

// The two failures are kept apart because a duration that is no number is tolerated, while one out
// of range refuses the file.
enum class Reading { kNotANumber, kOutOfRange, kRead };

// A whole number of `low` to `high` into `value`, which is left alone
// otherwise.
Reading ranged_integer(const std::string& text, int low, int high, int& value) {
  long long read = 0;
  if (!integer_of(text, read)) return Reading::kNotANumber;
  // Compared as long long, before the cast, so that a huge number cannot wrap into the range.
  if (read < low || read > high) return Reading::kOutOfRange;
  value = static_cast<int>(read);
  return Reading::kRead;
}

// True for a number read; otherwise shows why the line is refused: its
// range, or the wrong key a line that holds no number is.
bool accepted(Reading reading, const std::string& out_of_range, const std::string& line,
              const ProsodyMessage& message) {
  if (reading == Reading::kRead) return true;
  message((reading == Reading::kOutOfRange ? out_of_range : kWrongKey) + line);
  return false;
}

// Folds A to Z and leaves other bytes, accented letters included, as they are. has_diphone must
// fold in the same way, or stored diphones would not be found.
std::string lower_ascii_text(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

// The characters that make up a phoneme name in the diphone list. 2 is the one digit among them;
// any other character, such as "-" or a blank, separates names.
bool is_name_character(char c) {
  return c == '2' || c == '@' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The order follows the Section enumeration, as does the list of absence messages in load.
const std::string& header_of(int section) {
  static const std::array<const std::string*, 3> headers = {&kDurationHeader, &kKeysHeader,
                                                            &kRulesHeader};
  return *headers[section];
}

}  // namespace

bool Prosody::load(platform::FileSystem& files, const std::string& path,
                   const ProsodyMessage& message) {
  durations_.clear();
  duration_lines_ = 0;
  keys_.clear();
  rules_.clear();
  base_pitch_ = kDefaultBasePitch;
  static const std::array<std::string, 3> absent = {"Dura\xE7\xE3o dos difones errada ou ausente",
                                                    "Pros\xF3"
                                                    "dia: palavras chaves ausentes",
                                                    "Pros\xF3"
                                                    "dia: especifica\xE7\xF5"
                                                    "es ausentes"};
  for (int s = 0; s < 3; ++s) {
    const std::unique_ptr<platform::InputFile> file = files.open_read(path);
    if (file == nullptr) {
      message(kNotFound);
      return false;
    }
    std::string line;
    bool found = false;
    while (!found && file->read_line(line)) found = trimmed(line) == header_of(s);
    const bool read = found && read_section(*file, static_cast<Section>(s), message);
    if (file->failed()) {
      // A file that could not be read to its end counts as one not found.
      message(kNotFound);
      return false;
    }
    if (!found) {
      message(absent[s]);
      return false;
    }
    if (!read) return false;
    if (s == 1) {
      std::sort(keys_.begin(), keys_.end(),
                [](const TChave& a, const TChave& b) { return a.palavra < b.palavra; });
    }
  }
  return true;
}

// Reads from just below the header to the next line that starts with "[", or to the end of the
// file. The first character is tested untrimmed, so an indented bracket or comment sign counts as
// data.
bool Prosody::read_section(platform::InputFile& file, Section section,
                           const ProsodyMessage& message) {
  std::string line;
  while (file.read_line(line)) {
    if (!line.empty() && line.front() == '[') break;
    if (line.empty() || line.front() == ';' || line.front() == '*') continue;
    if (!read_line(section, line, message)) return false;
  }
  return !file.failed();
}

bool Prosody::read_line(Section section, const std::string& line, const ProsodyMessage& message) {
  const size_t equals = line.find('=');
  switch (section) {
    case Section::kDurations:
      return read_duration_line(line, message);
    case Section::kKeys: {
      if (equals == std::string::npos) {
        message(kWrongKey + line);
        return false;
      }
      // The key is cut to two characters because phrase_analysis wraps it as "[XX]" and later
      // removes four characters.
      TChave entry{upper_text(trimmed(line.substr(0, equals))),
                   upper_text(trimmed(line.substr(equals + 1))).substr(0, 2)};
      // Entries beyond the capacity are dropped without a message, and the load still succeeds;
      // the other tables do the same.
      if (keys_.size() < kKeyCapacity) keys_.push_back(std::move(entry));
      return true;
    }
    case Section::kRules:
      // Upper case lets "hertz=" match below and lets the rule parts equal the keys, which are
      // stored in upper case.
      return read_rule_line(upper_text(line), message);
  }
  return true;
}

// A duration that is not a whole number is shown and taken as 100; one
// beyond what the synthesizer library takes refuses the file.
bool Prosody::read_duration_line(const std::string& line, const ProsodyMessage& message) {
  const size_t equals = line.find('=');
  if (equals == std::string::npos) {
    message(kWrongPhoneme + line);
    return false;
  }
  Duration entry{trimmed(line.substr(0, equals)).substr(0, 2), 100};
  switch (ranged_integer(line.substr(equals + 1), 0, kLongestPhoneme, entry.milliseconds)) {
    case Reading::kNotANumber:
      message(kWrongPhoneme + line);
      break;
    case Reading::kOutOfRange:
      message(kDurationRange + line);
      return false;
    case Reading::kRead:
      break;
  }
  if (duration_lines_ < kDurationCapacity) {
    ++duration_lines_;
    durations_.emplace(std::move(entry.name), entry.milliseconds);
  }
  return true;
}

// HERTZ and TABHERTZ values that are not whole numbers, or a TABHERTZ of
// fewer than ten levels, refuse the file as a wrong key would; values out
// of their range refuse it with the range.
bool Prosody::read_rule_line(const std::string& line, const ProsodyMessage& message) {
  if (line.starts_with("HERTZ=")) {
    return accepted(ranged_integer(line.substr(6), kLowestPitch, kHighestPitch, base_pitch_),
                    kPitchRange, line, message);
  }
  if (line.starts_with("TABHERTZ=")) return read_levels(line, message);
  const size_t equals = line.find('=');
  if (equals == std::string::npos) {
    message(kWrongKey + line);
    return false;
  }
  const std::string keys = trimmed(line.substr(0, equals));
  std::array<std::string, 3> parts;
  size_t start = 0;
  // Splits the left side at the bars: "NO||VB" gives "NO", an empty part and "VB", and "NO" alone
  // leaves the last two empty. An empty part matches any neighbour in pattern_for.
  for (size_t k = 0; k < 3 && start <= keys.size(); ++k) {
    const size_t bar = keys.find('|', start);
    parts[k] = keys.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    parts[k].resize(std::min<size_t>(parts[k].size(), 3));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  // File order is kept, because the first rule that matches wins.
  if (rules_.size() < kRuleCapacity) {
    rules_.push_back({parts[0], parts[1], parts[2], trimmed(line.substr(equals + 1))});
  }
  return true;
}

// Fills a local table and copies it at the end, so a refused line leaves the earlier levels
// intact. The first nine characters are "TABHERTZ=".
bool Prosody::read_levels(const std::string& line, const ProsodyMessage& message) {
  std::array<int, 10> levels{};
  std::string_view rest = std::string_view(line).substr(9);
  size_t count = 0;
  Reading reading = Reading::kRead;
  while (reading == Reading::kRead && !trimmed(rest).empty() && count < levels.size()) {
    const size_t comma = rest.find(',');
    reading = ranged_integer(std::string(rest.substr(0, comma)), 0, kHighestLevel, levels[count++]);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  // Nine values or eleven are refused like a value that is no number. A comma after the tenth
  // value leaves nothing behind it and is accepted.
  if (reading == Reading::kRead && (count != levels.size() || !trimmed(rest).empty())) {
    reading = Reading::kNotANumber;
  }
  if (!accepted(reading, kLevelRange, line, message)) return false;
  levels_ = levels;
  return true;
}

int Prosody::phoneme_duration(const std::string& name) const {
  const auto found = durations_.find(name);
  return found == durations_.end() ? 100 : found->second;
}

std::string Prosody::find_key(const std::string& word) const {
  const std::string upper = upper_text(word);
  const auto it =
      std::lower_bound(keys_.begin(), keys_.end(), upper,
                       [](const TChave& entry, const std::string& w) { return entry.palavra < w; });
  // lower_bound gives the first key not less than the word, which may be a different word or the
  // end, hence both tests.
  return it != keys_.end() && it->palavra == upper ? it->chave : std::string();
}

// With 120 stored for a digit, the default base pitch of 230 and a pitch factor of 1, the timing
// writes 120 * 230 / 100 = 276 Hz. A level of 0 writes no pitch target.
int Prosody::level(char digit) const {
  return is_digit(digit) ? levels_[digit - '0'] : 0;
}

// Takes the first rule whose three parts fit the keys of the items. A rule with three empty parts
// fits everything, so rules after it are not reached.
std::string Prosody::pattern_for(const std::string& previous, const std::string& current,
                                 const std::string& next) const {
  // Takes "XX" out of "[XX]word". The missing neighbour at either end of the text is an empty
  // string and gives an empty key, which only an empty rule part matches.
  const auto key = [](const std::string& item) {
    return item.size() >= 3 ? item.substr(1, 2) : "";
  };
  const std::string kp = key(previous);
  const std::string kc = key(current);
  const std::string kn = key(next);
  for (const TProsodia& rule : rules_) {
    if ((rule.anterior.empty() || rule.anterior == kp) &&
        (rule.atual.empty() || rule.atual == kc) &&
        (rule.seguinte.empty() || rule.seguinte == kn)) {
      return rule.padrao;
    }
  }
  return "555";
}

// First turns the text into items of a bracketed two-character key and the text itself, then
// slides a window of three over them to choose patterns. With no keys loaded, "oi!" becomes
// "[--]", "[XX]oi", "[!!]!" and "[--]"; "[--]" marks a phrase boundary.
std::vector<std::string> Prosody::phrase_analysis(const std::string& text) const {
  std::vector<std::string> items = {"[--]"};
  size_t p = 0;
  while (true) {
    while (p < text.size() && text[p] == ' ') ++p;
    if (p >= text.size()) break;
    // Two or more dots become one item with a key of its own; a single dot falls through to the
    // punctuation below.
    if (text.compare(p, 2, "..") == 0) {
      items.push_back("[.-].");
      while (p < text.size() && text[p] == '.') ++p;
      items.push_back("[--]");
      continue;
    }
    if (!is_voice_letter(text[p])) {
      const char c = text[p++];
      // The sign is doubled to make a two-character key, so that rules can name it, as in "!!".
      items.push_back("[" + std::string(2, c) + "]" + c);
      if (c == '!' || c == '.' || c == '?') items.push_back("[--]");
      continue;
    }
    const size_t start = p;
    while (p < text.size() && is_voice_letter(text[p])) ++p;
    const std::string word = text.substr(start, p - start);
    std::string key = find_key(word);
    // Gives words without a key one that rules can still match.
    if (key.empty()) key = "XX";
    items.push_back("[" + key + "]" + word);
  }
  std::vector<std::string> words;
  std::string previous, current, next;
  char carried = '5';
  // Runs one step past the last item, because an item is handled when it is `current`, one step
  // after it was read as `next`. The first step has no current item and is skipped.
  for (size_t i = 0; i <= items.size(); ++i) {
    previous = std::move(current);
    current = std::move(next);
    next = i < items.size() ? items[i] : std::string();
    if (current.empty()) continue;
    std::string pattern = pattern_for(previous, current, next);
    // A leading "?" continues from the last level of the pattern before: after "123", "?45"
    // becomes "345" and carries 5 onward.
    if (!pattern.empty() && pattern.front() == '?') pattern.front() = carried;
    if (pattern.size() >= 3) carried = pattern[2];
    // Drops the four-character "[XX]" prefix, giving for example "555|oi"; a boundary item leaves
    // nothing after the bar. The timing expects the bar right after a three-character pattern.
    words.push_back(pattern + "|" + current.substr(std::min<size_t>(4, current.size())));
  }
  return words;
}

// Takes the first two names of the line, whatever separates them, and ignores the rest: "a - b
// 120" gives "a-b".
std::string diphone_of_line(const std::string& raw) {
  const std::string line = trimmed(raw);
  if (line.empty() || line.front() == '!' || line.front() == '*' || line.front() == ';') return {};
  size_t i = 0;
  while (i < line.size() && is_name_character(line[i])) ++i;
  const std::string first = line.substr(0, i);
  ++i;
  while (i < line.size() && !is_name_character(line[i])) ++i;
  const size_t start = i;
  if (i < line.size()) ++i;
  while (i < line.size() && is_name_character(line[i])) ++i;
  // With a single name on the line, `start` lies past the end, where substr would throw; min holds
  // it to the end, so "a" gives "a-".
  return first + "-" + line.substr(std::min(start, line.size()), i - std::min(start, line.size()));
}

// The old list is cleared first, so a file that cannot be opened leaves it empty. After a read
// error the diphones read so far stay, and the result is false.
bool DiphoneList::load(platform::FileSystem& files, const std::string& path) {
  diphones_.clear();
  const std::unique_ptr<platform::InputFile> file = files.open_read(path);
  if (file == nullptr) return false;
  std::string line;
  while (file->read_line(line)) {
    std::string diphone = diphone_of_line(line);
    if (!diphone.empty()) diphones_.insert(lower_ascii_text(diphone));
  }
  return !file->failed();
}

// Builds the key in the form load stores, "first-second" in lower case, so names that differ only
// in ASCII case count as the same. The timing inserts a bridging phoneme when this returns false.
bool DiphoneList::has_diphone(const std::string& first, const std::string& second) const {
  std::string key;
  key.reserve(first.size() + second.size() + 1);
  key.append(first).append(1, '-').append(second);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return diphones_.count(key) != 0;
}

}  // namespace zorave::mbrolavoice
