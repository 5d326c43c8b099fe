// SPDX-License-Identifier: GPL-3.0-or-later
// Speaks phoneme lines with a diphone database by pitch-synchronous
// overlap-add. Each phoneme lasts exactly its duration: its first half is
// the second part of the diphone that leads into it, its second half the
// first part of the diphone that leads out of it, each stretched or
// shortened by adding or dropping whole periods. The pitch follows the
// targets of the lines (linear between them, level before the first and
// after the last of a stretch between silences), the database's own pitch
// where a stretch has none.
//
// Two diphones joined in the middle of a phoneme come from different
// recordings, whose pitch marks need not fall at the same point of the
// period: at a voiced join the periods of the second diphone are taken at
// the shift from its marks that best matches the last period of the first,
// so that the periods run on evenly across the join.
//
// Input is rendered as soon as the pitch of a phoneme and its next neighbour
// are known (a later target or a silence), and all of it on `flush`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "mbrolalib/diphone_database.h"
#include "mbrolalib/phoneme_lines.h"

namespace zorave::mbrola {

class DiphoneSynthesizer {
 public:
  explicit DiphoneSynthesizer(const DiphoneDatabase& database);

  // Takes lines of input. False with `error` at the first line that is not
  // a phoneme line, names an unknown phoneme, or (unless `no_error`) makes
  // a diphone the database lacks; the lines before it are kept.
  bool write(std::string_view text, std::string& error);
  // Makes everything written so far readable.
  void flush();
  // Up to `wanted` samples at the output rate; 0 when none is ready.
  int read(short* buffer, int wanted);
  // Forgets pending input and unread sound.
  void reset();

  void set_no_error(bool on) { no_error_ = on; }
  bool no_error() const { return no_error_; }
  void set_output_rate(int hertz);
  int output_rate() const { return output_rate_; }
  void set_volume(float ratio) { volume_ = ratio; }
  float volume() const { return volume_; }

 private:
  struct Phone {
    int index = 0;
    int64_t start = 0;
    int64_t length = 0;
    int segment = 0;
    bool has_targets = false;
  };
  struct Target {
    int64_t time = 0;
    float hertz = 0;
    int segment = 0;
  };
  struct Half;

  bool add(const PhonemeLine& line, std::string& error);
  void render_ready();
  void render(size_t count, int next_after_last);
  void overlap_add(const std::vector<Half>& halves, int64_t begin, int64_t end);
  void add_grain(const Half& half, std::vector<float>& acc, int64_t acc_start, int64_t& t);
  int mark_inside(const Diphone& d, int best, int period) const;
  int phase_shift(const Diphone& d, int64_t mark, int period);
  double pitch_at(int64_t time, int segment) const;
  const std::vector<float>& window_of(int period);
  void emit(const float* samples, int64_t first, size_t count);
  void trim_targets();

  const DiphoneDatabase& database_;
  int silence_ = -1;
  bool no_error_ = false;
  int output_rate_ = 0;
  float volume_ = 1.0f;

  std::vector<Phone> pending_;
  std::vector<Target> targets_;
  int previous_ = -1;  // the phoneme before the first pending one
  int segment_ = 0;
  double clock_ms_ = 0;
  int64_t clock_ = 0;           // end of the input, in samples
  int64_t next_mark_ = 0;       // where the next period begins
  std::vector<float> overlap_;  // the sound around the end of what is rendered
  int64_t rendered_to_ = 0;
  int64_t emitted_to_ = 0;  // every sample before it is in ready_
  uint32_t noise_ = 1;
  // The last grain taken, and the shift from its diphone's marks.
  const Diphone* last_diphone_ = nullptr;
  int64_t last_centre_ = 0;
  int last_period_ = 0;
  bool last_voiced_ = false;
  int64_t last_half_ = -1;  // where the half of the last grain begins
  int64_t shift_ = 0;
  std::vector<std::vector<float>> windows_;  // by period

  std::vector<short> ready_;  // rendered, at the database's rate
  size_t read_at_ = 0;
  double resample_at_ = 0;
};

}  // namespace zorave::mbrola
