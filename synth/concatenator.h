// SPDX-License-Identifier: GPL-3.0-or-later
// Diphone concatenation: a phoneme string cut into groups of phoneme
// letters, each group into chunks, each chunk into the names of recorded
// units, whose samples (shortened as the settings say) are appended to the
// output buffer. A unit the database lacks is approximated from smaller
// units, replaced by a short noise, or left out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "synth/length_factor.h"
#include "synth/output_buffer.h"
#include "synth/settings.h"
#include "synth/unit_database.h"

namespace zorave::synth {

// Told of every unit and character recording the concatenation asks for,
// and of every noise burst that stands in for a missing short unit; the
// voice kit uses it to collect the unit inventory and to check coverage.
class UnitLookupObserver {
 public:
  virtual ~UnitLookupObserver() = default;
  virtual void unit_looked_up(std::string_view name, bool found) = 0;
  virtual void noise_burst(std::string_view missing_name) = 0;
};

class Concatenator {
 public:
  static constexpr size_t kGroupCapacity = 40;
  static constexpr size_t kChunkCapacity = 12;
  static constexpr size_t kUnitNameCapacity = 12;
  static constexpr size_t kRecordingLimit = 64000;

  Concatenator(const VoiceDatabase& database, const UnitSettings& settings, OutputBuffer& output)
      : database_(database), settings_(settings), output_(output) {}

  // Appends the sound of `phonemes`, then plays what is left in the buffer.
  void synthesize_phonemes(std::string_view phonemes, bool without_punctuation_silences);

  // None by default; the observer must outlive the concatenator's use.
  void set_lookup_observer(UnitLookupObserver* observer) { observer_ = observer; }

 private:
  // Stress modes: a unit is shortened unless the mode is kStressed.
  enum Mode { kAfterStress = 0, kWordStart = 1, kStressed = 2 };

  std::string next_group();
  void split_group(std::string_view s, LengthFactor f);
  bool split_at_consonants(std::string_view s, LengthFactor f);
  bool split_before_glide(std::string_view s, LengthFactor f);
  void play_chunk(std::string_view t, LengthFactor f);
  void play_unit(std::string_view n, int mode, LengthFactor f);
  bool read_unit(std::string_view n, int mode, LengthFactor f);
  bool read_character_recording(std::string_view n);

  const VoiceDatabase& database_;
  const UnitSettings& settings_;
  OutputBuffer& output_;

  std::string_view phonemes_;
  size_t position_ = 0;  // 0-based position in the phoneme string
  bool punctuation_silences_ = true;
  int stress_mode_ = kWordStart;
  UnitLookupObserver* observer_ = nullptr;
};

// The silence (in samples) that a spelled ",", ".", ":" or ";" stands for;
// 0 for any other character.
int punctuation_silence(char c);

}  // namespace zorave::synth
