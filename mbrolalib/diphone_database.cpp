// SPDX-License-Identifier: GPL-3.0-or-later
#include "mbrolalib/diphone_database.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace zorave::mbrola {
namespace {

constexpr char kMagic[8] = {'Z', 'R', 'D', 'I', 'F', 'O', 'N', 'E'};
constexpr uint32_t kVersion = 2;
// Shares a word with the mark's position. Loaded positions stay below kMaxSamples, 2 to the 26th,
// so they never reach this bit.
constexpr uint32_t kVoicedBit = 0x80000000u;
// Limits that keep a damaged file from asking for absurd memory.
constexpr uint32_t kMaxPhonemes = 255;
// One for each ordered pair, a phoneme with itself included: 255 * 255 = 65025.
constexpr uint32_t kMaxDiphones = kMaxPhonemes * kMaxPhonemes;
constexpr uint32_t kMaxSamples = 64u << 20;

// A little-endian cursor over bytes it does not own, which must outlive it. The position never
// passes the end, so the subtraction in the length checks cannot wrap. A read that does not fit
// returns false and moves nothing.
class Reader {
 public:
  explicit Reader(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}
  bool u8(uint32_t& v) { return take(1, v); }
  bool u16(uint32_t& v) { return take(2, v); }
  bool u32(uint32_t& v) { return take(4, v); }
  bool text(size_t n, std::string& out) {
    if (bytes_.size() - at_ < n) return false;
    out.assign(reinterpret_cast<const char*>(bytes_.data() + at_), n);
    at_ += n;
    return true;
  }
  size_t left() const { return bytes_.size() - at_; }

 private:
  bool take(size_t n, uint32_t& v) {
    if (bytes_.size() - at_ < n) return false;
    v = 0;
    // The first byte is the lowest: 0x34 0x12 gives 0x1234.
    for (size_t k = 0; k < n; ++k) v |= static_cast<uint32_t>(bytes_[at_ + k]) << (8 * k);
    at_ += n;
    return true;
  }
  const std::vector<unsigned char>& bytes_;
  size_t at_ = 0;
};

// A name the phoneme lines can carry: up to 32 bytes, no blanks or control
// characters, not beginning like a comment or a flush.
bool valid_name(const std::string& name) {
  if (name.empty() || name.size() > 32 || name[0] == ';' || name[0] == '#') return false;
  // Taken as unsigned so that bytes from 0x80 up, as in UTF-8 names, are not negative and mistaken
  // for control characters.
  for (unsigned char c : name)
    if (c <= ' ' || c == 0x7F) return false;
  return true;
}

// Left fills the upper 16 bits and right the lower: 2 and 3 give 0x20003. Keys are distinct as
// long as indices stay below 65536, which the phoneme limit ensures.
uint32_t pair_key(int left, int right) {
  return (static_cast<uint32_t>(left) << 16) | static_cast<uint32_t>(right);
}

void put(std::vector<unsigned char>& out, uint32_t v, int n) {
  for (int k = 0; k < n; ++k) out.push_back(static_cast<unsigned char>(v >> (8 * k)));
}

bool valid_diphone(const Diphone& d, uint32_t samples, uint32_t marks, uint32_t phonemes) {
  const uint64_t end = uint64_t{d.first_sample} + d.samples + d.after;
  return static_cast<uint32_t>(d.left) < phonemes && static_cast<uint32_t>(d.right) < phonemes &&
         d.samples > 0 && d.before <= d.first_sample && end <= samples && d.boundary <= d.samples &&
         d.first_mark <= marks && d.marks <= marks - d.first_mark;
}

}  // namespace

bool DiphoneDatabase::load(const std::vector<unsigned char>& bytes, std::string& error) {
  *this = DiphoneDatabase();
  Reader in(bytes);
  std::string magic;
  uint32_t version = 0, rate = 0, pitch = 0, phonemes = 0, diphones = 0, samples = 0, marks = 0;
  if (!in.text(8, magic) || std::memcmp(magic.data(), kMagic, 8) != 0) {
    error = "not a diphone database";
    return false;
  }
  if (!in.u32(version) || !in.u32(rate) || !in.u32(pitch) || !in.u32(phonemes) ||
      !in.u32(diphones) || !in.u32(samples) || !in.u32(marks)) {
    error = "the database is truncated";
    return false;
  }
  if (version != 1 && version != kVersion) {
    error = "the database has an unknown version";
    return false;
  }
  if (rate < 8000 || rate > 48000 || pitch < 40 || pitch > 400 || phonemes == 0 ||
      phonemes > kMaxPhonemes || diphones > kMaxDiphones || samples > kMaxSamples ||
      marks > samples) {
    error = "the database's header is damaged";
    return false;
  }
  // Every part must fit in what is left before anything is allocated for it.
  const uint64_t entry = version == 1 ? 24 : 32;
  const uint64_t fixed = uint64_t{diphones} * entry + uint64_t{samples} * 2 + uint64_t{marks} * 4;
  if (in.left() < fixed) {
    error = "the database is truncated";
    return false;
  }
  sample_rate_ = static_cast<int>(rate);
  pitch_ = static_cast<int>(pitch);
  for (uint32_t k = 0; k < phonemes; ++k) {
    uint32_t length = 0;
    std::string name;
    if (!in.u8(length) || !in.text(length, name)) {
      error = "the database is truncated";
      return false;
    }
    if (!valid_name(name)) {
      error = "the database has a phoneme name that cannot be written";
      return false;
    }
    phonemes_.push_back(name);
  }
  diphones_.resize(diphones);
  for (Diphone& d : diphones_) {
    uint32_t left = 0, right = 0;
    if (!in.u16(left) || !in.u16(right) || !in.u32(d.first_sample) || !in.u32(d.samples) ||
        !in.u32(d.boundary) || !in.u32(d.first_mark) || !in.u32(d.marks) ||
        (version > 1 && (!in.u32(d.before) || !in.u32(d.after)))) {
      error = "the database is truncated";
      return false;
    }
    d.left = static_cast<int>(left);
    d.right = static_cast<int>(right);
    if (!valid_diphone(d, samples, marks, phonemes)) {
      error = "the database's index is damaged";
      return false;
    }
  }
  if (in.left() != uint64_t{samples} * 2 + uint64_t{marks} * 4) {
    error = "the database's length does not match its index";
    return false;
  }
  samples_.resize(samples);
  for (short& s : samples_) {
    uint32_t v = 0;
    in.u16(v);
    s = static_cast<short>(static_cast<uint16_t>(v));
  }
  marks_.resize(marks);
  for (PitchMark& m : marks_) {
    uint32_t v = 0;
    in.u32(v);
    m.voiced = (v & kVoicedBit) != 0;
    m.position = v & ~kVoicedBit;
  }
  for (const Diphone& d : diphones_) {
    for (uint32_t k = 0; k < d.marks; ++k) {
      const PitchMark& m = marks_[d.first_mark + k];
      if (m.position >= d.samples ||
          (k > 0 && m.position <= marks_[d.first_mark + k - 1].position)) {
        error = "the database's pitch marks are damaged";
        return false;
      }
    }
  }
  index();
  if (by_name_.size() != phonemes_.size() || by_pair_.size() != diphones_.size()) {
    error = "the database repeats a phoneme or a diphone";
    return false;
  }
  return true;
}

bool DiphoneDatabase::load_file(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot open the database " + path;
    return false;
  }
  file.seekg(0, std::ios::end);
  const auto size = static_cast<uint64_t>(file.tellg());
  // A failed tellg gives -1, which turns into a huge unsigned size and is refused here too.
  if (size > kMaxSamples * 3ull) {
    error = "the database is too large";
    return false;
  }
  file.seekg(0);
  std::vector<unsigned char> bytes(static_cast<size_t>(size));
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
  if (!file) {
    error = "cannot read the database " + path;
    return false;
  }
  return load(bytes, error);
}

// Must run after every change to names or pairs, or lookups answer from the old state.
void DiphoneDatabase::index() {
  by_name_.clear();
  by_pair_.clear();
  for (size_t k = 0; k < phonemes_.size(); ++k) by_name_.emplace(phonemes_[k], static_cast<int>(k));
  for (size_t k = 0; k < diphones_.size(); ++k)
    by_pair_.emplace(pair_key(diphones_[k].left, diphones_[k].right), static_cast<int>(k));
}

int DiphoneDatabase::phoneme(const std::string& name) const {
  const auto found = by_name_.find(name);
  return found == by_name_.end() ? -1 : found->second;
}

// The pointer leads into the vector, so a later load or clone can leave it dangling.
const Diphone* DiphoneDatabase::diphone(int left, int right) const {
  if (left < 0 || right < 0) return nullptr;
  const auto found = by_pair_.find(pair_key(left, right));
  return found == by_pair_.end() ? nullptr : &diphones_[found->second];
}

bool DiphoneDatabase::rename(const std::string& from, const std::string& to) {
  const int k = phoneme(from);
  // A name already present is refused, which includes renaming a phoneme to itself.
  if (k < 0 || phoneme(to) >= 0 || !valid_name(to)) return false;
  // Diphones refer to phonemes by index, so they follow the new name unchanged.
  phonemes_[k] = to;
  index();
  return true;
}

bool DiphoneDatabase::clone(const std::string& from, const std::string& to) {
  const int k = phoneme(from);
  if (k < 0 || phoneme(to) >= 0 || !valid_name(to) || phonemes_.size() >= kMaxPhonemes)
    return false;
  const int added = static_cast<int>(phonemes_.size());
  phonemes_.push_back(to);
  // The count is fixed before the loop because the loop appends to the vector it scans; the copies
  // must not be scanned again.
  const size_t count = diphones_.size();
  for (size_t n = 0; n < count; ++n) {
    // A copy, not a reference, as push_back may move the vector. Only the index entry is doubled:
    // the clone shares the samples and marks of its source.
    Diphone d = diphones_[n];
    if (d.left != k && d.right != k) continue;
    if (d.left == k) d.left = added;
    if (d.right == k) d.right = added;
    diphones_.push_back(d);
    // A diphone of the phoneme with itself also yields the mixed pairs.
    if (diphones_[n].left == k && diphones_[n].right == k) {
      // With phoneme 1 cloned as 3, the pair 1-1 gives 3-3 above and 3-1 and 1-3 here.
      Diphone a = diphones_[n], b = diphones_[n];
      a.left = added;
      b.right = added;
      diphones_.push_back(a);
      diphones_.push_back(b);
    }
  }
  index();
  return true;
}

std::vector<unsigned char> write_database(int sample_rate, int pitch,
                                          const std::vector<std::string>& phonemes,
                                          const std::vector<DiphoneRecording>& recordings) {
  std::unordered_map<std::string, int> names;
  for (size_t k = 0; k < phonemes.size(); ++k) names.emplace(phonemes[k], static_cast<int>(k));
  uint32_t samples = 0, marks = 0;
  for (const auto& r : recordings) {
    samples += static_cast<uint32_t>(r.before.size() + r.samples.size() + r.after.size());
    marks += static_cast<uint32_t>(r.marks.size());
  }
  std::vector<unsigned char> out(kMagic, kMagic + 8);
  for (uint32_t v : {kVersion, static_cast<uint32_t>(sample_rate), static_cast<uint32_t>(pitch),
                     static_cast<uint32_t>(phonemes.size()),
                     static_cast<uint32_t>(recordings.size()), samples, marks})
    put(out, v, 4);
  for (const auto& name : phonemes) {
    out.push_back(static_cast<unsigned char>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
  }
  uint32_t first_sample = 0, first_mark = 0;
  for (const auto& r : recordings) {
    put(out, static_cast<uint32_t>(names.at(r.left)), 2);
    put(out, static_cast<uint32_t>(names.at(r.right)), 2);
    const auto before = static_cast<uint32_t>(r.before.size());
    for (uint32_t v :
         {first_sample + before, static_cast<uint32_t>(r.samples.size()), r.boundary, first_mark,
          static_cast<uint32_t>(r.marks.size()), before, static_cast<uint32_t>(r.after.size())})
      put(out, v, 4);
    first_sample += before + static_cast<uint32_t>(r.samples.size() + r.after.size());
    first_mark += static_cast<uint32_t>(r.marks.size());
  }
  for (const auto& r : recordings)
    for (const auto* part : {&r.before, &r.samples, &r.after})
      for (short s : *part) put(out, static_cast<uint16_t>(s), 2);
  for (const auto& r : recordings)
    for (const auto& m : r.marks) put(out, m.position | (m.voiced ? kVoicedBit : 0u), 4);
  return out;
}

}  // namespace zorave::mbrola
