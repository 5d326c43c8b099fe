// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target for the WAV reader: the input is a whole file. It is read as
// the wave player streams files, searched as an in-memory image, and played
// through the wave player on the virtual platform (with period cutting and
// quick playback switched by the input's length).
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "audio/period_cutting.h"
#include "audio/wave_file.h"
#include "audio/wave_player.h"
#include "console/console.h"
#include "fuzz/fuzz_scratch.h"
#include "fuzz/fuzz_target.h"
#include "platform/virtual/virtual_platform.h"
#include "riff/wave_image.h"

namespace {

using namespace zorave;

// Sounds longer than this are read and searched but not played, so that
// every input takes little time.
constexpr uint64_t kLongestPlayedMs = 3000;

class MemorySource : public riff::ByteSource {
 public:
  MemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  size_t read(uint8_t* into, size_t n) override {
    const size_t got = std::min(n, size_ - at_);
    if (got > 0) std::memcpy(into, data_ + at_, got);
    at_ += got;
    return got;
  }
  bool skip(uint32_t n) override {
    at_ = static_cast<size_t>(std::min<uint64_t>(size_, static_cast<uint64_t>(at_) + n));
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Reads the file as the player does and cuts every mono piece; returns
// whether it would be played, and how long it would sound.
bool read_as_file(const uint8_t* data, size_t size, uint64_t& sound_ms) {
  MemorySource source(data, size);
  static std::vector<uint8_t> piece(audio::kSoundBufferSize);
  riff::WaveHeaders headers;
  if (!riff::read_wave_headers(source, piece, audio::kWaveFileRules, headers)) return false;
  uint64_t remaining = headers.data_size;
  uint64_t total = 0;
  while (remaining > 0) {
    const size_t wanted = audio::next_file_piece(remaining);
    remaining -= wanted;
    const size_t got = source.read(piece.data(), wanted);
    if (got == 0) break;
    total += got;
    if (headers.format.channels == 1) {
      const size_t kept = audio::cut_periods(piece.data(), got, headers.format.bits_per_sample,
                                             headers.format.samples_per_second);
      if (kept > got) std::abort();
    }
  }
  const uint64_t byte_rate = headers.format.bytes_per_second();
  sound_ms = byte_rate == 0 ? UINT64_MAX : total * 1000 / byte_rate;
  return true;
}

void search_as_image(const uint8_t* data, size_t size) {
  // A copy of exactly the input's size, so that reading past it is caught.
  const std::vector<uint8_t> image(data, data + size);
  const std::optional<riff::ImageSamples> found = riff::find_image_samples(image);
  if (!found) return;
  const uint8_t* first = found->samples.data();
  if (first < image.data() || first + found->samples.size() > image.data() + image.size()) {
    std::abort();
  }
}

// A wave player on a fresh virtual platform.
struct PlayerRig {
  static platform::VirtualOptions options() {
    platform::VirtualOptions options;
    options.start = platform::DateTime{2020, 1, 1, 3, 0, 0, 0, 0};
    options.throw_at_end = true;
    return options;
  }
  platform::VirtualPlatform virtual_platform{options()};
  console::Console console{virtual_platform.platform()};
  audio::WavePlayer player{console, virtual_platform.wave_out(), virtual_platform.files()};
};

// The image played straight from a buffer of exactly the input's size,
// whatever its header states (the sanitizer catches a read past it).
void play_as_image(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> image(data, data + size);
  PlayerRig rig;
  rig.player.play_wave_image(image);
  rig.player.stop_wave();
}

void play(const uint8_t* data, size_t size) {
  const std::string path = fuzz_scratch_directory() + "/input.wav";
  if (!fuzz_write_file(path, std::string_view(reinterpret_cast<const char*>(data), size))) return;
  PlayerRig rig;
  rig.player.period_cutting = size % 2 == 1;
  rig.player.quick_playback = size % 3 == 1;
  const int outcome = rig.player.play_wave_file(path);
  if (outcome == 0 && rig.player.wave_playing()) std::abort();
}

}  // namespace

const std::vector<std::string>& fuzz_seeds() {
  static const std::vector<std::string> seeds = [] {
    const auto le32 = [](uint32_t v) {
      std::string bytes;
      riff::append_little_endian(bytes, v, 4);
      return bytes;
    };
    const auto wav = [&](uint32_t rate, uint16_t channels, uint16_t bits, size_t n,
                         const std::string& between) {
      std::array<uint8_t, riff::kHeaderSize> header;
      riff::write_header(
          header, static_cast<uint32_t>(n),
          {.samples_per_second = rate, .bits_per_sample = bits, .channels = channels});
      std::string samples(n, '\0');
      for (size_t k = 0; k < n; ++k) samples[k] = static_cast<char>((k * 37) % 256);
      std::string file(header.begin(), header.begin() + 36);
      return file + between + "data" + le32(static_cast<uint32_t>(n)) + samples;
    };
    return std::vector<std::string>{
        wav(11025, 1, 8, 1500, ""),
        wav(16000, 1, 16, 3000, "LIST" + le32(4) + "INFO"),
        wav(22050, 2, 16, 400, ""),
        wav(8000, 1, 8, 120, "fact" + le32(0)),
        std::string("RIFF") + le32(0) + "WAVEfmt " + le32(0) + "data" + le32(0xFFFFFFFF),
    };
  }();
  return seeds;
}

// The names and sizes that steer the reader.
const std::vector<std::string>& fuzz_words() {
  static const std::vector<std::string> words = {"RIFF",
                                                 "riff",
                                                 "WAVE",
                                                 "fmt ",
                                                 "data",
                                                 "DATA",
                                                 "LIST",
                                                 std::string("\x10\x00\x00\x00", 4),
                                                 std::string("\x00\x00\x00\x00", 4),
                                                 std::string("\xFF\xFF\xFF\xFF", 4),
                                                 std::string("\xFE\xFF\x00\x00", 4),
                                                 std::string("\x11\x2B\x00\x00", 4),
                                                 std::string("\x01\x00", 2),
                                                 std::string("\x02\x00", 2),
                                                 std::string("\x10\x00", 2),
                                                 std::string("\x08\x00", 2)};
  return words;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint64_t sound_ms = 0;
  const bool readable = read_as_file(data, size, sound_ms);
  search_as_image(data, size);
  if (readable && sound_ms <= kLongestPlayedMs) {
    play(data, size);
    play_as_image(data, size);
  }
  return 0;
}
