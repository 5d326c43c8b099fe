// SPDX-License-Identifier: GPL-3.0-or-later
// Period cutting of one minute of speech-like sound, reported as a multiple
// of real time ("x_real_time": seconds of sound cut per second).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "audio/period_cutting.h"
#include "audio/wave_player.h"
#include "riff/little_endian.h"

namespace {

using namespace zorave;

constexpr double kPi = 3.14159265358979323846;
constexpr int kSeconds = 60;

// Voiced syllables: a pulse train at a wandering pitch of 100 to 160 Hz
// through two resonances, four syllables a second with short pauses, and
// a little noise.
std::vector<double> speech_like(uint32_t rate) {
  std::vector<double> out(static_cast<size_t>(rate) * kSeconds);
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0.0, 0.02);
  double phase = 0;
  double y1 = 0, y2 = 0, z1 = 0, z2 = 0;
  // Sets the feedback factors of a two-pole filter at frequency f with bandwidth bw. The pole
  // radius r stays below 1, so the ringing dies away: 130 Hz of bandwidth at 11,025 samples a
  // second gives r of about 0.964.
  const auto resonator = [rate](double f, double bw, double& a1, double& a2) {
    const double r = std::exp(-kPi * bw / rate);
    a1 = 2 * r * std::cos(2 * kPi * f / rate);
    a2 = -r * r;
  };
  double a1, a2, b1, b2;
  resonator(700, 130, a1, a2);
  resonator(1200, 200, b1, b2);
  for (size_t k = 0; k < out.size(); ++k) {
    const double t = static_cast<double>(k) / rate;
    const double pitch = 130 + 30 * std::sin(2 * kPi * 0.7 * t);
    phase += pitch / rate;
    const double pulse = phase >= 1 ? 1.0 : 0.0;
    // Taking off 1 instead of clearing the phase keeps the remainder, so rounding to whole samples
    // does not shift the average pitch. At 130 Hz and 11,025 samples a second a pulse comes about
    // every 84.8 samples.
    if (phase >= 1) phase -= 1;
    // Position within a syllable of 250 ms: the first 200 ms rise and fall as half a sine, the
    // last 50 ms are the pause.
    const double syllable = std::fmod(t * 4, 1.0);
    const double envelope = syllable < 0.8 ? std::sin(kPi * syllable / 0.8) : 0.0;
    const double y = pulse + a1 * y1 + a2 * y2;
    y2 = y1;
    y1 = y;
    // The second resonance is fed with the output of the first, so the two work in series.
    const double z = y + b1 * z1 + b2 * z2;
    z2 = z1;
    z1 = z;
    // The noise is added outside the envelope, so the pauses are not pure silence.
    out[k] = envelope * z * 0.08 + noise(random);
  }
  return out;
}

// Unsigned samples centred on 128: 1.0 becomes 255 and -1.0 becomes 1. Clamping comes before the
// cast, as a value beyond the byte would wrap round.
std::vector<uint8_t> as_8_bit(const std::vector<double>& sound) {
  std::vector<uint8_t> bytes(sound.size());
  for (size_t k = 0; k < sound.size(); ++k) {
    bytes[k] = static_cast<uint8_t>(std::lround(std::clamp(128 + 127 * sound[k], 0.0, 255.0)));
  }
  return bytes;
}

// Two bytes a sample. Clamping before scaling keeps values within 32,000 either way, which fits a
// signed 16-bit number.
std::vector<uint8_t> as_16_bit(const std::vector<double>& sound) {
  std::vector<uint8_t> bytes(sound.size() * 2);
  for (size_t k = 0; k < sound.size(); ++k) {
    const auto v = static_cast<int16_t>(std::lround(std::clamp(sound[k], -1.0, 1.0) * 32000));
    riff::write_u16(&bytes[2 * k], static_cast<uint16_t>(v));
  }
  return bytes;
}

// Cuts the minute piece by piece, as the wave player does.
void cut_minute(benchmark::State& state, const std::vector<uint8_t>& minute, uint16_t bits,
                uint32_t rate) {
  // cut_periods takes a writable buffer, so each piece is copied here and the minute stays the
  // same for the next iteration. The copying is part of the time measured.
  std::vector<uint8_t> piece(audio::kSoundBufferSize);
  size_t kept = 0;
  for (auto _ : state) {
    kept = 0;
    for (size_t at = 0; at < minute.size(); at += audio::kSoundBufferSize) {
      // The last piece may be shorter than the buffer.
      const size_t n = std::min(audio::kSoundBufferSize, minute.size() - at);
      std::memcpy(piece.data(), minute.data() + at, n);
      kept += audio::cut_periods(piece.data(), n, bits, rate);
    }
    benchmark::DoNotOptimize(kept);
  }
  // kIsRate divides by the time measured: 100 iterations are 6,000 seconds of sound, and in 2
  // seconds that makes 3,000 times real time.
  state.counters["x_real_time"] =
      benchmark::Counter(static_cast<double>(kSeconds) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  // The share kept in one pass, with the minute's bytes turned into samples first: 1,920,000 bytes
  // of 16-bit sound are 960,000 samples.
  state.counters["kept"] =
      static_cast<double>(kept) / (static_cast<double>(minute.size()) / (bits == 16 ? 2 : 1));
}

void BM_PeriodCutting11025Hz8Bit(benchmark::State& state) {
  // Static, because the library may call this function several times to settle the number of
  // iterations; the sound is made once, outside the timed loop.
  static const std::vector<uint8_t> minute = as_8_bit(speech_like(11025));
  cut_minute(state, minute, 8, 11025);
}
BENCHMARK(BM_PeriodCutting11025Hz8Bit)->Unit(benchmark::kMillisecond);

void BM_PeriodCutting16000Hz16Bit(benchmark::State& state) {
  static const std::vector<uint8_t> minute = as_16_bit(speech_like(16000));
  cut_minute(state, minute, 16, 16000);
}
BENCHMARK(BM_PeriodCutting16000Hz16Bit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
