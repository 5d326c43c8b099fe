// SPDX-License-Identifier: GPL-3.0-or-later
// The diphone database of the synthesizer library: the phoneme names it
// knows, and for each diphone its samples (from the middle of the first
// phoneme to the middle of the second), the boundary between the two, and
// its pitch marks, with the recording's sound just before and after it, so
// that a period taken at either end of the diphone can be windowed whole.
// One file, little-endian:
//   "ZRDIFONE" u32 version=2, u32 sample rate, u32 pitch in Hz,
//   u32 phoneme count, u32 diphone count, u32 sample count, u32 mark count;
//   per phoneme: u8 length and the name;
//   per diphone: u16 left, u16 right, u32 first sample, u32 samples,
//                u32 boundary, u32 first mark, u32 marks, u32 samples before,
//                u32 samples after (the sound around the diphone: the first
//                sample's `before` predecessors and the `after` samples
//                that follow the last);
//   the samples (i16), then the marks (u32: position in the diphone, the
//   top bit set when the period is voiced).
// Version 1 has no sound around its diphones (no last two fields).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace zorave::mbrola {

struct PitchMark {
  uint32_t position = 0;  // sample inside the diphone
  bool voiced = false;
};

struct Diphone {
  int left = 0;
  int right = 0;
  uint32_t first_sample = 0;
  uint32_t samples = 0;
  uint32_t boundary = 0;  // first sample of the second phoneme
  uint32_t first_mark = 0;
  uint32_t marks = 0;
  uint32_t before = 0;  // samples of sound before the first one
  uint32_t after = 0;   // and after the last
};

// What the builder hands to `write_database` for one diphone.
struct DiphoneRecording {
  std::string left;
  std::string right;
  std::vector<short> samples;
  uint32_t boundary = 0;
  std::vector<PitchMark> marks;
  // The recording's sound just before and after the diphone.
  std::vector<short> before;
  std::vector<short> after;
};

class DiphoneDatabase {
 public:
  // Reads a database from its bytes; false with `error` when they are not a
  // whole, consistent database of ours.
  bool load(const std::vector<unsigned char>& bytes, std::string& error);
  bool load_file(const std::string& path, std::string& error);

  int sample_rate() const { return sample_rate_; }
  int pitch() const { return pitch_; }
  const std::vector<std::string>& phonemes() const { return phonemes_; }
  const std::vector<Diphone>& diphones() const { return diphones_; }
  // The index of a phoneme name, or -1.
  int phoneme(const std::string& name) const;
  // The diphone of two phoneme indices, or nullptr.
  const Diphone* diphone(int left, int right) const;
  // The diphone's first sample; the `before` samples ahead of it and the
  // `after` samples past its last are readable too.
  const short* samples(const Diphone& d) const { return samples_.data() + d.first_sample; }
  const PitchMark* marks(const Diphone& d) const { return marks_.data() + d.first_mark; }

  // Gives a phoneme a second name (renaming) or copies its diphones to a new
  // name (cloning); false when `from` is unknown or `to` is taken.
  bool rename(const std::string& from, const std::string& to);
  bool clone(const std::string& from, const std::string& to);

 private:
  void index();
  int sample_rate_ = 0;
  int pitch_ = 0;
  std::vector<std::string> phonemes_;
  std::vector<Diphone> diphones_;
  std::vector<short> samples_;
  std::vector<PitchMark> marks_;
  std::unordered_map<std::string, int> by_name_;
  std::unordered_map<uint32_t, int> by_pair_;
};

// The bytes of a database holding `recordings`, whose phonemes are
// `phonemes` (every name a recording uses must be among them).
std::vector<unsigned char> write_database(int sample_rate, int pitch,
                                          const std::vector<std::string>& phonemes,
                                          const std::vector<DiphoneRecording>& recordings);

}  // namespace zorave::mbrola
