// SPDX-License-Identifier: GPL-3.0-or-later
#include "synth/concatenator.h"

#include <algorithm>
#include <memory>

#include "audio/silence_fade.h"
#include "riff/wave_reading.h"
#include "synth/character_classes.h"

namespace zorave::synth {
namespace {

constexpr size_t kSpellingGroupLength = 8;  // a "/" inside a group this long is skipped

// Consonants of the phoneme letters (lower case only).
bool is_phoneme_consonant(char c) {
  switch (c) {
    case 'b':
    case 'c':
    case 'd':
    case 'f':
    case 'g':
    case 'j':
    case 'k':
    case 'l':
    case 'm':
    case 'n':
    case 'p':
    case 'q':
    case 'r':
    case 's':
    case 't':
    case 'v':
    case 'x':
    case 'z':
      return true;
    default:
      return false;
  }
}

bool is_vowel_or_glide(char c) {
  return is_vowel(c) || c == 'w' || c == 'y';
}

bool is_glide(char c) {
  return c == 'w' || c == 'y';
}

void append_within(std::string& text, char c, size_t capacity) {
  if (text.size() < capacity) text += c;
}

std::string_view cut(std::string_view text, size_t capacity) {
  return text.substr(0, capacity);
}

std::string upper_case(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = to_upper_ascii(c);
  return upper;
}

// A file read from its start, for the walk to the data block of a
// recording.
class FileBytes : public riff::ByteSource {
 public:
  explicit FileBytes(const platform::RandomAccessFile& file) : file_(file) {}
  size_t read(uint8_t* into, size_t n) override {
    const size_t got = file_.read_at(at_, into, n);
    at_ += got;
    return got;
  }
  bool skip(uint32_t n) override {
    at_ += n;
    return true;
  }
  uint64_t position() const { return at_; }

 private:
  const platform::RandomAccessFile& file_;
  uint64_t at_ = 0;
};

// A recording's blocks are named in any case, and its format is not looked
// at: the samples are taken as they are.
constexpr riff::HeaderRules kRecordingRules{.block_names = riff::NameCase::kAny,
                                            .pcm_format_required = false};

// Finds the "data" block of a RIFF file whose first block is "fmt ": its
// offset and size; false when there is none (a short read anywhere).
bool find_data_chunk(const platform::RandomAccessFile& file, uint64_t& offset, uint32_t& size) {
  FileBytes bytes(file);
  uint8_t format[riff::kPcmFormatSize];
  riff::WaveHeaders headers;
  if (!riff::read_wave_headers(bytes, format, kRecordingRules, headers)) return false;
  offset = bytes.position();
  size = headers.data_size;
  return true;
}

}  // namespace

int punctuation_silence(char c) {
  switch (c) {
    case ',':
      return 4000;
    case '.':
    case ':':
      return 8000;
    case ';':
      return 6000;
    default:
      return 0;
  }
}

void Concatenator::synthesize_phonemes(std::string_view phonemes,
                                       bool without_punctuation_silences) {
  if (!output_.allocated()) return;
  output_.reset();
  phonemes_ = phonemes;
  position_ = 0;
  punctuation_silences_ = !without_punctuation_silences;
  stress_mode_ = kWordStart;
  while (position_ < phonemes_.size()) {
    const std::string group = next_group();
    split_group(group, LengthFactor::whole());
    // A word gap after "]" and after a "/" that ended an overlong group,
    // but not after a blank and not at the very end.
    if (position_ < phonemes_.size() && position_ > 0 && phonemes_[position_ - 1] != ' ') {
      output_.append_silence(settings_.word_gap);
    }
  }
  output_.flush_output();
  phonemes_ = {};
}

// The next group of phoneme letters (at most 40 characters), up to a blank,
// a "]", or a "/" that follows more than 8 characters; the position ends
// past that end mark.
std::string Concatenator::next_group() {
  if (phonemes_[position_] == '[') {
    stress_mode_ = kWordStart;
    ++position_;
  }
  std::string group;
  while (position_ < phonemes_.size()) {
    const char c = phonemes_[position_];
    if (c == ' ' || c == ']') break;
    if (c == '/') {
      if (group.size() > kSpellingGroupLength) break;
      ++position_;
      continue;
    }
    append_within(group, c, kGroupCapacity);
    ++position_;
    if (c == '_' && position_ < phonemes_.size()) {
      append_within(group, phonemes_[position_], kGroupCapacity);
      ++position_;
    }
  }
  ++position_;
  if (punctuation_silences_ && group.size() == 2 && group[0] == '_') {
    if (const int silence = punctuation_silence(group[1]); silence > 0) {
      output_.append_silence(silence);
      group.clear();
    }
  }
  return group;
}

void Concatenator::split_group(std::string_view s, LengthFactor f) {
  const size_t l = s.size();
  if (l == 0) return;
  if (l == 1) {
    play_chunk(s, f);
    return;
  }
  if (l > 2 && split_at_consonants(s, f)) return;
  if (is_glide(s[l - 1]) && split_before_glide(s, f)) return;
  if (s != "_s" && s[l - 1] == 's') {
    split_group(s.substr(0, l - 1), LengthFactor::tenths(7));
    play_chunk("s", f);
    return;
  }
  play_chunk(s, f);
}

// A group of three or more: a leading consonant pair (but dj, rr, ks and
// tch stay together), a final rr, or a final consonant goes apart.
bool Concatenator::split_at_consonants(std::string_view s, LengthFactor f) {
  const size_t l = s.size();
  const std::string_view pair = s.substr(0, 2);
  if (is_phoneme_consonant(s[0]) && is_phoneme_consonant(s[1]) && pair != "dj" && pair != "rr" &&
      pair != "ks" && s.substr(0, 3) != "tch") {
    play_chunk(s.substr(0, 1), LengthFactor::whole());
    split_group(s.substr(1), f);
    return true;
  }
  if (s.ends_with("rr")) {
    split_group(s.substr(0, l - 2), f);
    play_chunk("rr", f);
    return true;
  }
  if (is_phoneme_consonant(s[l - 1])) {
    split_group(s.substr(0, l - 1), f);
    split_group(s.substr(l - 1), f);
    return true;
  }
  return false;
}

// A group ending in a glide: what comes before it at 60 %, then the glide
// with the letter before it. A modifier moves behind the glide: "ka~w" is
// heard as "ka^" shortened, then "aw~".
bool Concatenator::split_before_glide(std::string_view s, LengthFactor f) {
  const size_t l = s.size();
  const char before = s[l - 2];
  if (l < 3) return false;
  if (is_vowel_or_glide(before)) {
    split_group(s.substr(0, l - 1), LengthFactor::tenths(6));
    play_chunk(s.substr(l - 2), f);
    return true;
  }
  if (before != '^' && before != '~') return false;
  if (l > 3) {
    std::string rest(s.substr(0, before == '^' ? l - 1 : l - 2));
    if (before == '~') rest += '^';
    split_group(rest, LengthFactor::tenths(6));
  }
  const char chunk[] = {s[l - 3], s[l - 1], s[l - 2]};
  play_chunk(std::string_view(chunk, 3), f);
  return true;
}

void Concatenator::play_chunk(std::string_view t, LengthFactor f) {
  t = cut(t, kChunkCapacity);
  if (t.empty()) return;
  if (t[0] == '_') {
    if (t.size() > 1) {
      play_unit(std::string("_").append(std::to_string(static_cast<unsigned>(byte_of(t[1])))),
                stress_mode_, f);
    }
    return;
  }
  std::string unit = "$";
  bool stressed = false;
  for (const char ch : t) {
    if (is_stressed_vowel(ch)) {
      stressed = true;
      stress_mode_ = kStressed;
    }
    if (ch == '^' || ch == '~') {
      play_unit(unit + (ch == '^' ? "CIRC" : "TIL"), stress_mode_, f);
      unit.assign(1, '$');
    } else {
      append_within(unit, ch, kChunkCapacity);
    }
  }
  if (unit != "$") play_unit(unit, stress_mode_, f);
  if (stressed) stress_mode_ = kAfterStress;
}

void Concatenator::play_unit(std::string_view n, int mode, LengthFactor f) {
  n = cut(n, kUnitNameCapacity);
  if (n.empty()) return;
  const bool heard = n[0] == '_' ? read_character_recording(n) : read_unit(n, mode, f);
  if (observer_ != nullptr) observer_->unit_looked_up(n, heard);
  if (heard) return;
  const size_t l = n.size();
  if (l <= 2) {
    if (observer_ != nullptr) observer_->noise_burst(n);
    output_.noise_burst();
    return;
  }
  const char last = n[l - 1];
  if (is_vowel_or_glide(last)) {
    play_unit(n.substr(0, l - 1), mode, f.nine_tenths());
    play_unit(std::string("$") + last, mode, f);
    return;
  }
  if (n.ends_with("CIRC") && l > 6) {
    play_unit(n.substr(0, l - 5), mode, f.nine_tenths());
    play_unit(std::string("$").append(n.substr(l - 5)), mode, f);
    return;
  }
  if (n.ends_with("TIL")) {
    const std::string_view base = n.substr(0, l - 3);
    const char base_last = base.empty() ? '\0' : to_upper_ascii(base.back());
    if (base_last == 'I' || base_last == 'U') {
      play_unit(base, mode, f.nine_tenths());
    } else {
      play_unit(std::string(base) + "CIRC", kStressed, f.nine_tenths());
    }
    play_unit("$nn", kWordStart, LengthFactor::tenths(9));
  }
}

bool Concatenator::read_unit(std::string_view n, int mode, LengthFactor f) {
  const std::optional<UnitEntry> entry = database_.index().find(upper_case(n));
  if (!entry) return false;
  int64_t length = entry->length;
  if (mode < kStressed && n.size() > 2) {
    length -= settings_.cut_length;
    if (length < settings_.kept_length) {
      length = std::min<int64_t>(entry->length, settings_.kept_length);
    }
  }
  const auto count = static_cast<size_t>(
      std::min<int64_t>(f.scale(length), static_cast<int64_t>(OutputBuffer::kLargestAppend)));
  const std::span<uint8_t> room = output_.reserve(count);
  const size_t read = database_.read_data(entry->offset, room.data(), room.size());
  // A unit cut short stops wherever the count falls, often inside a pitch
  // period: its end is faded so the next unit does not start with a click.
  if (read < entry->length) {
    audio::fade_out_to_silence(room.data(), read,
                               audio::fade_length(OutputBuffer::kSamplesPerSecond));
  }
  output_.commit(read);
  return true;
}

bool Concatenator::read_character_recording(std::string_view n) {
  const std::unique_ptr<platform::RandomAccessFile> file = database_.open_letter_recording(n);
  if (file == nullptr) return false;
  uint64_t offset = 0;
  uint32_t size = 0;
  if (!find_data_chunk(*file, offset, size) || size == 0) return false;
  const std::span<uint8_t> room = output_.reserve(std::min<size_t>(size, kRecordingLimit));
  output_.commit(file->read_at(offset, room.data(), room.size()));
  return true;
}

}  // namespace zorave::synth
