// SPDX-License-Identifier: GPL-3.0-or-later
#include "mbrolavoice/phoneme_timing.h"

#include <algorithm>
#include <cstdlib>

#include "mbrolavoice/voice_text.h"

namespace zorave::mbrolavoice {

namespace {
constexpr char kDiaeresis = '\xA8';

// d x percentage x factor, truncated, div 100: the duration of a line,
// held to what the synthesizer library takes. Computed in floating point,
// where no product of the file's numbers overflows.
long long line_duration(long long d, int percentage, double factor) {
  const double scaled = static_cast<double>(d) * percentage * factor;
  return static_cast<long long>(std::clamp(scaled, 0.0, 100.0 * kLongestPhoneme)) / 100;
}

// h x factor x base pitch, truncated, div 100: the pitch of a target, held
// to what the synthesizer library takes.
long long target_pitch(int h, double factor, int base_pitch) {
  const double scaled = h * factor * base_pitch;
  return static_cast<long long>(std::clamp(scaled, 100.0 * kLowestPitch, 100.0 * kHighestPitch)) /
         100;
}

// `factor` within `lowest` to `highest`; the lowest when it is no number.
double held(double factor, double lowest, double highest) {
  return factor >= lowest ? std::min(factor, highest) : lowest;
}

struct TimingState {
  int percentage = 100;
  std::string pattern = "555";
  int tone = 0;
  size_t word_length = 0;
  std::string previous = "_";
};

}  // namespace

std::vector<std::string> PhonemeTiming::phoneme_timing(const PhonemeList& phonemes,
                                                       double duration_factor,
                                                       double pitch_factor) {
  duration_factor = held(duration_factor, kFastestDurationFactor, kSlowestDurationFactor);
  pitch_factor = held(pitch_factor, kLowestPitchFactor, kHighestPitchFactor);
  std::vector<std::string> out;
  TimingState state;
  for (size_t i = 0; i < phonemes.size(); ++i) {
    std::string line = phonemes[i];
    const bool last = i + 1 == phonemes.size() || phonemes[i + 1].empty();
    if (line.empty()) {
      state.percentage = 100;
      current_.clear();
    } else if (line.front() == ';' && line.size() >= 5 && line[4] == '|') {
      state.pattern = line.substr(1, 3);
      line = ";" + line.substr(5);
      state.word_length = line.size();
      state.tone = 0;
    } else if (line.front() != ';') {
      if (line.front() == '>') {
        state.percentage = 145;
        line.erase(0, 1);
        if (!line.empty() && line.front() == kDiaeresis) line.erase(0, 1);
        state.tone = 2;
      } else if (line.front() == kDiaeresis) {
        line.erase(0, 1);
        state.percentage = 100;
      }
      // A rule output that was nothing but marks names no phoneme.
      if (line.empty()) continue;
      long long d;
      if (line.front() == '_') {
        if (line == "_") line = "_ 100";
        if (line.size() > 1 && line[1] == ' ') {
          // The leading number, as far as it goes; past the largest integer
          // it stays the largest.
          d = std::strtoll(trimmed(line.substr(2)).c_str(), nullptr, 10);
        } else {
          d = prosody_.phoneme_duration(line);
        }
        line = "_";
      } else {
        d = prosody_.phoneme_duration(line);
        if (state.tone < 2) {
          if (state.word_length > 13)
            d = d * 80 / 100;
          else if (state.word_length > 9)
            d = d * 90 / 100;
        }
      }
      current_ = line.substr(0, kNameCapacity);
      line += " " + std::to_string(line_duration(d, state.percentage, duration_factor));
      char level = 0;
      int position = 0;
      if (state.tone == 0) {
        level = state.pattern[0];
        position = 50;
        state.tone = 1;
      } else if (state.tone == 2) {
        level = state.pattern.size() > 1 ? state.pattern[1] : '\0';
        position = 80;
        state.tone = 3;
      } else if (state.tone == 3 && last) {
        level = state.pattern.size() > 2 ? state.pattern[2] : '\0';
        position = 50;
      }
      const int h = level == 0 ? 0 : prosody_.level(level);
      if (h != 0) {
        line += " " + std::to_string(position) + " " +
                std::to_string(target_pitch(h, pitch_factor, prosody_.base_pitch()));
      }
    }
    if (!current_.empty() && !diphones_.has_diphone(state.previous, current_)) {
      if (state.previous == "r2" && diphones_.has_diphone("r2", "_"))
        out.push_back("_ 50");
      else if (diphones_.has_diphone(state.previous, "y"))
        out.push_back("y 50");
      else
        out.push_back("_ 50");
    }
    // A word's comment line names no phoneme: the previous one stays the
    // last phoneme heard, so that the first phoneme of every word is not
    // bridged from nothing.
    if (!line.empty() && !current_.empty()) state.previous = current_;
    out.push_back(std::move(line));
  }
  return out;
}

}  // namespace zorave::mbrolavoice
