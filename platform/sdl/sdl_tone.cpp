// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/sdl_tone.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "riff/wave_image.h"

namespace zorave::platform {
namespace {

// Mixes a looped tone with a one-shot beep on a 16-bit mono SDL device. A WAV image is first
// reduced to samples, then put in place under the device lock, from where SDL's audio thread pulls
// it through on_audio() into fill(). The device is opened by the first sound and reopened when a
// sound needs another rate. The sample vectors and their positions change only under the device
// lock or while the device is closed.
constexpr uint32_t kLargestRate = 192000;
constexpr int kBeepRate = 11025;
constexpr double kBeepHz = 1000.0;
constexpr double kBeepSeconds = 0.12;
constexpr double kBeepLoudness = 9000.0;
constexpr uint16_t kDeviceFrames = 256;

}  // namespace

std::vector<int16_t> wave_image_samples(const uint8_t* image, size_t size, int& rate) {
  std::vector<int16_t> samples;
  rate = 0;
  if (image == nullptr) return samples;
  const std::optional<riff::ImageSamples> found =
      riff::find_image_samples(std::span<const uint8_t>(image, size));
  if (!found) return samples;
  const riff::PcmFormat& format = found->format;
  if (format.channels == 0 || format.samples_per_second == 0 ||
      format.samples_per_second > kLargestRate ||
      (format.bits_per_sample != 8 && format.bits_per_sample != 16)) {
    return samples;
  }
  // The first channel of each whole frame.
  const size_t frame = format.block_align();
  const std::span<const uint8_t> data = found->samples;
  // A last frame cut short is left out: with 4-byte frames, 10 bytes of data give the samples at 0
  // and 4.
  for (size_t at = 0; at + frame <= data.size(); at += frame) {
    samples.push_back(riff::sample_value(data.data() + at, format.bits_per_sample));
  }
  rate = static_cast<int>(format.samples_per_second);
  return samples;
}

bool SdlTonePlayer::open_device(int rate) {
  if (device_ != 0 && rate == rate_) return true;
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (!subsystem_started_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    subsystem_started_ = true;
  }
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = kDeviceFrames;
  want.callback = &SdlTonePlayer::on_audio;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  rate_ = device_ != 0 ? rate : 0;
  return device_ != 0;
}

void SdlTonePlayer::play_looping(const uint8_t* image, size_t size) {
  int rate = 0;
  std::vector<int16_t> samples = wave_image_samples(image, size, rate);
  // The old tone ends even when the new image holds no usable samples or no device opens.
  stop();
  if (samples.empty() || !open_device(rate)) return;
  SDL_LockAudioDevice(device_);
  loop_ = std::move(samples);
  position_ = 0;
  SDL_UnlockAudioDevice(device_);
  SDL_PauseAudioDevice(device_, 0);
}

void SdlTonePlayer::stop() {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  loop_.clear();
  position_ = 0;
  // A beep still sounding keeps the device running; fill() goes on with silence once it ends.
  const bool beeping = once_position_ < once_.size();
  SDL_UnlockAudioDevice(device_);
  if (!beeping) SDL_PauseAudioDevice(device_, 1);
}

void SdlTonePlayer::beep() {
  // Taking the open device's rate keeps a playing tone from being cut off by a reopening.
  if (!open_device(rate_ != 0 ? rate_ : kBeepRate)) return;
  // At 11025 Hz this makes 1323 frames, fading evenly towards zero so that the end does not click.
  const auto frames = static_cast<size_t>(rate_ * kBeepSeconds);
  std::vector<int16_t> sound(frames);
  for (size_t k = 0; k < frames; ++k) {
    const double t = static_cast<double>(k) / rate_;
    const double fade = 1.0 - static_cast<double>(k) / static_cast<double>(frames);
    sound[k] = static_cast<int16_t>(kBeepLoudness * fade * std::sin(2 * M_PI * kBeepHz * t));
  }
  SDL_LockAudioDevice(device_);
  once_ = std::move(sound);
  once_position_ = 0;
  SDL_UnlockAudioDevice(device_);
  SDL_PauseAudioDevice(device_, 0);
}

void SdlTonePlayer::close() {
  // Closing ends the callbacks, so the vectors can be cleared below without the device lock.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
  rate_ = 0;
  loop_.clear();
  once_.clear();
  if (subsystem_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystem_started_ = false;
}

void SdlTonePlayer::on_audio(void* self, uint8_t* stream, int length) {
  static_cast<SdlTonePlayer*>(self)->fill(reinterpret_cast<int16_t*>(stream),
                                          static_cast<size_t>(length) / sizeof(int16_t));
}

void SdlTonePlayer::fill(int16_t* out, size_t frames) {
  for (size_t k = 0; k < frames; ++k) {
    int value = 0;
    if (!loop_.empty()) {
      value += loop_[position_];
      position_ = (position_ + 1) % loop_.size();
    }
    if (once_position_ < once_.size()) value += once_[once_position_++];
    // 30000 from the tone and 9000 from the beep would overflow 16 bits; the sum 39000 is held at
    // 32767.
    out[k] = static_cast<int16_t>(std::clamp(value, -32768, 32767));
  }
}

}  // namespace zorave::platform
