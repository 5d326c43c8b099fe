// SPDX-License-Identifier: GPL-3.0-or-later
#include "voicekit/sound_shaping.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "riff/wave_format.h"

namespace zorave::voicekit {
namespace {

// Helpers for mono float samples on a scale where 1.0 is full, between 16-bit input and the bytes
// of a WAVE file. to_float divides by the constant below, so thresholds, levels and limits can be
// given as fractions of full scale, and to_unsigned_8bit turns the result into bytes for
// wave_file_image. Trimming and levelling both measure with peak_of. No state is kept between
// calls: trimming, levelling and fading change the caller's vector, while the conversions and
// resample return new ones.
constexpr float kFullScale = 32768.0f;
// Below this the sound counts as silence whatever its peak.
constexpr float kSilenceFloor = 100.0f / kFullScale;

}  // namespace

float peak_of(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (const float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

std::vector<float> to_float(const std::vector<short>& samples) {
  std::vector<float> out(samples.size());
  std::transform(samples.begin(), samples.end(), out.begin(),
                 [](short s) { return static_cast<float>(s) / kFullScale; });
  return out;
}

void trim_silence(std::vector<float>& samples, float fraction, size_t margin) {
  // With a fraction of 0.1, a peak of 0.5 gives 0.05; a peak of 0.01 would give 0.001, so the
  // floor of about 0.003 takes over.
  const float threshold = std::max(peak_of(samples) * fraction, kSilenceFloor);
  const auto loud = [threshold](float s) { return std::fabs(s) > threshold; };
  const auto first = std::find_if(samples.begin(), samples.end(), loud);
  if (first == samples.end()) {
    samples.clear();
    return;
  }
  // base() points one past the last loud sample, so `end` is exclusive. A loud sample exists here,
  // so this search cannot fail.
  const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
  const size_t begin = static_cast<size_t>(first - samples.begin());
  const size_t end = static_cast<size_t>(last - samples.begin());
  // The sizes are unsigned: without the test, a begin of 30 and a margin of 50 would wrap round
  // instead of giving 0.
  const size_t keep_begin = begin > margin ? begin - margin : 0;
  const size_t keep_end = std::min(samples.size(), end + margin);
  samples = std::vector<float>(samples.begin() + keep_begin, samples.begin() + keep_end);
}

std::optional<std::vector<float>> resample(const std::vector<float>& samples, double from_rate,
                                           double to_rate, std::string& error) {
  // Halving the rate of 22050 samples reserves 11025 + 16; the resize below cuts this to what was
  // produced.
  std::vector<float> out(
      static_cast<size_t>(std::ceil(static_cast<double>(samples.size()) * to_rate / from_rate)) +
      16);
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  size_t produced = 0;
  const soxr_error_t failure =
      soxr_oneshot(from_rate, to_rate, 1, samples.data(), samples.size(), nullptr, out.data(),
                   out.size(), &produced, &io, &quality, nullptr);
  if (failure != nullptr) {
    error = failure;
    return std::nullopt;
  }
  out.resize(produced);
  return out;
}

void normalise(std::vector<float>& samples, float target_rms, float peak_limit) {
  const float peak = peak_of(samples);
  // Silence would make both divisions below divide by zero.
  if (samples.empty() || peak <= 0.0f) return;
  double energy = 0.0;
  for (const float s : samples) energy += static_cast<double>(s) * s;
  const auto rms = static_cast<float>(std::sqrt(energy / static_cast<double>(samples.size())));
  // The smaller gain wins: an rms of 0.05 with target 0.1 asks for 2, but a peak of 0.6 with limit
  // 0.9 allows only 1.5.
  const float gain = std::min(target_rms / rms, peak_limit / peak);
  for (float& s : samples) s *= gain;
}

void fade_ends(std::vector<float>& samples, size_t length) {
  // Half the sound at most, so the two fades never overlap.
  length = std::min(length, samples.size() / 2);
  for (size_t k = 0; k < length; ++k) {
    const double phase = std::numbers::pi * static_cast<double>(k) / static_cast<double>(length);
    const auto gain = static_cast<float>(0.5 - 0.5 * std::cos(phase));
    samples[k] *= gain;
    samples[samples.size() - 1 - k] *= gain;
  }
}

std::vector<uint8_t> to_unsigned_8bit(const std::vector<float>& samples) {
  std::vector<uint8_t> out(samples.size());
  std::transform(samples.begin(), samples.end(), out.begin(), [](float s) {
    // 0 becomes 128, 1 becomes 255 and -1 becomes 1; the clamp catches samples beyond full scale,
    // which would otherwise wrap in the cast.
    const long value = std::lround(128.0f + s * 127.0f);
    return static_cast<uint8_t>(std::clamp(value, 1L, 255L));
  });
  return out;
}

std::vector<uint8_t> wave_file_image(const std::vector<uint8_t>& samples, uint32_t rate) {
  return riff::wave_image(samples,
                          {.samples_per_second = rate, .bits_per_sample = 8, .channels = 1});
}

}  // namespace zorave::voicekit
