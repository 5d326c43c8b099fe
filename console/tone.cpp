#include "console/tone.h"

#include <algorithm>

namespace zorave::console {
namespace {

constexpr size_t kHeaderSize = 44;
constexpr int kRate = 11025;
constexpr uint8_t kLow = 96;
constexpr uint8_t kHigh = 160;
constexpr uint8_t kSilence = 128;

void put32(std::vector<uint8_t>& image, size_t at, uint32_t value) {
  for (size_t k = 0; k < 4; ++k) image[at + k] = static_cast<uint8_t>(value >> (8 * k));
}

void put16(std::vector<uint8_t>& image, size_t at, uint16_t value) {
  image[at] = static_cast<uint8_t>(value);
  image[at + 1] = static_cast<uint8_t>(value >> 8);
}

void put_text(std::vector<uint8_t>& image, size_t at, const char* text) {
  for (size_t k = 0; k < 4; ++k) image[at + k] = static_cast<uint8_t>(text[k]);
}

// The 44-byte PCM header of an 8-bit mono recording at 11025 samples a second.
void write_header(std::vector<uint8_t>& image, uint32_t data_length) {
  put_text(image, 0, "RIFF");
  put32(image, 4, data_length + 36);
  put_text(image, 8, "WAVE");
  put_text(image, 12, "fmt ");
  put32(image, 16, 16);
  put16(image, 20, 1);  // PCM
  put16(image, 22, 1);  // channels
  put32(image, 24, kRate);
  put32(image, 28, kRate);  // bytes per second
  put16(image, 32, 1);      // block alignment
  put16(image, 34, 8);      // bits per sample
  put_text(image, 36, "data");
  put32(image, 40, data_length);
}

}  // namespace

std::vector<uint8_t> tone_recording(int frequency) {
  const int f = std::clamp(frequency, 1, kRate);
  const int period = kRate / f;
  std::vector<uint8_t> image(kToneRecordingSize, kSilence);
  // Period k starts at 44 + k x 11025 div f; its first half is low and the
  // rest, up to the next period, high.
  const auto start_of = [f](int k) {
    return static_cast<int>(kHeaderSize) + static_cast<int>(int64_t{k} * kRate / f);
  };
  int k = 0;
  int start = start_of(0);
  while (start <= kRate - period) {
    const int next = start_of(k + 1);
    std::fill(image.begin() + start, image.begin() + start + period / 2, kLow);
    std::fill(image.begin() + start + period / 2, image.begin() + next, kHigh);
    ++k;
    start = next;
  }
  const auto end = static_cast<size_t>(start);
  if (end > kHeaderSize) image[end - 1] = kSilence;
  write_header(image, static_cast<uint32_t>(end - kHeaderSize));
  return image;
}

void ToneSounder::sound_tone(int frequency) {
  stop_tone();
  recording_ = tone_recording(frequency);
  player_.play_looping(recording_.data(), recording_.size());
}

void ToneSounder::stop_tone() {
  player_.stop();
  recording_.clear();
  recording_.shrink_to_fit();
}

}  // namespace zorave::console
