// SPDX-License-Identifier: GPL-3.0-or-later
// The prosody configuration (phoneme durations, word keys, pitch pattern
// rules, pitch levels), the diphone list of the database, and the phrase
// analysis that gives every word of a text its pitch pattern.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/files.h"

namespace zorave::mbrolavoice {

struct TChave {
  std::string palavra;
  std::string chave;
};

struct TProsodia {
  std::string anterior;
  std::string atual;
  std::string seguinte;
  std::string padrao;
};

// What the synthesizer library takes in a phoneme line: a duration of at
// most a minute and pitches of 20 to 2000 Hz. The prosody file is held to
// them, and so is every line the timing writes.
inline constexpr int kLongestPhoneme = 60000;  // milliseconds
inline constexpr int kLowestPitch = 20;        // hertz
inline constexpr int kHighestPitch = 2000;

// Shows a message of the loader to the user and waits for it.
using ProsodyMessage = std::function<void(const std::string&)>;

class Prosody {
 public:
  static constexpr int kDefaultBasePitch = 230;
  // The tables are capped where a file could otherwise fill the memory.
  static constexpr size_t kDurationCapacity = 100;
  static constexpr size_t kKeyCapacity = 1000;
  static constexpr size_t kRuleCapacity = 300;
  // The highest pitch level, in percent of the base pitch.
  static constexpr int kHighestLevel = 1000;

  bool load(platform::FileSystem& files, const std::string& path, const ProsodyMessage& message);

  int phoneme_duration(const std::string& name) const;
  std::string find_key(const std::string& word) const;
  int base_pitch() const { return base_pitch_; }
  // The level of a pattern digit, a percentage of the base pitch; 0 for a
  // character that is not a digit.
  int level(char digit) const;
  std::vector<std::string> phrase_analysis(const std::string& text) const;

 private:
  struct Duration {
    std::string name;
    int milliseconds;
  };
  enum class Section { kDurations, kKeys, kRules };
  bool read_section(platform::InputFile& file, Section section, const ProsodyMessage& message);
  bool read_line(Section section, const std::string& line, const ProsodyMessage& message);
  bool read_duration_line(const std::string& line, const ProsodyMessage& message);
  bool read_rule_line(const std::string& line, const ProsodyMessage& message);
  bool read_levels(const std::string& line, const ProsodyMessage& message);
  std::string pattern_for(const std::string& previous, const std::string& current,
                          const std::string& next) const;

  // The durations by name, the first line of a name winning; looked up
  // once for every phoneme, so hashed. The count holds every line read,
  // for the table's capacity.
  std::unordered_map<std::string, int> durations_;
  size_t duration_lines_ = 0;
  std::vector<TChave> keys_;
  std::vector<TProsodia> rules_;
  int base_pitch_ = kDefaultBasePitch;
  std::array<int, 10> levels_{};
};

class DiphoneList {
 public:
  bool load(platform::FileSystem& files, const std::string& path);
  void release() { diphones_.clear(); }
  bool has_diphone(const std::string& first, const std::string& second) const;
  size_t size() const { return diphones_.size(); }

 private:
  // Lower case; looked up once for every phoneme, so hashed.
  std::unordered_set<std::string> diphones_;
};

// The diphone of a list line, "first-second"; empty for a line that names
// none (a comment, a blank line).
std::string diphone_of_line(const std::string& line);

}  // namespace zorave::mbrolavoice
