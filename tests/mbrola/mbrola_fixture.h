// SPDX-License-Identifier: GPL-3.0-or-later
// A small diphone database made in the test: "_" silence, voiced "a" and
// "i" (pulse trains at 100 Hz, marked on every pulse), unvoiced "s" (noise),
// every pair but i-s; and measurements of rendered sound.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "mbrolalib/diphone_database.h"

namespace zorave::mbrola::testing {

// The 23 functions of the library's interface, each exported by its plain name.
inline constexpr const char* kInterface[] = {
    "init_MBR",       "init_rename_MBR",     "write_MBR",          "flush_MBR",
    "read_MBR",       "readtype_MBR",        "close_MBR",          "reset_MBR",
    "lastError_MBR",  "lastErrorStr_MBR",    "setNoError_MBR",     "getNoError_MBR",
    "setFreq_MBR",    "getFreq_MBR",         "setVolumeRatio_MBR", "getVolumeRatio_MBR",
    "getVersion_MBR", "getDatabaseInfo_MBR", "setParser_MBR",      "init_Phone",
    "reset_Phone",    "close_Phone",         "appendf0_Phone"};

inline constexpr int kRate = 16000;
inline constexpr int kPeriod = 160;  // 100 Hz

// One phoneme's half of a diphone: `length` samples of its sound.
inline void add_sound(const std::string& name, int length, uint32_t& noise,
                      std::vector<short>& samples, std::vector<PitchMark>& marks) {
  const auto offset = static_cast<uint32_t>(samples.size());
  for (int n = 0; n < length; ++n) {
    double v = 0;
    if (name == "a" || name == "i") {
      const int phase = n % kPeriod;
      const double formant = name == "a" ? 700.0 : 300.0;
      v = 8000.0 * std::exp(-phase / 30.0) *
          std::cos(2 * std::numbers::pi * formant * phase / kRate);
      if (phase == 0) marks.push_back({offset + static_cast<uint32_t>(n), true});
    } else if (name == "s") {
      noise = noise * 1103515245u + 12345u;
      v = static_cast<double>(static_cast<int>((noise >> 16) % 4001) - 2000);
      if (n % kPeriod == 0) marks.push_back({offset + static_cast<uint32_t>(n), false});
    }
    samples.push_back(static_cast<short>(v));
  }
}

inline std::vector<unsigned char> fixture_database_bytes() {
  const std::vector<std::string> names = {"_", "a", "i", "s"};
  std::vector<DiphoneRecording> recordings;
  uint32_t noise = 7;
  for (const auto& left : names) {
    for (const auto& right : names) {
      if (left == "i" && right == "s") continue;
      DiphoneRecording r;
      r.left = left;
      r.right = right;
      add_sound(left, 8 * kPeriod, noise, r.samples, r.marks);
      r.boundary = static_cast<uint32_t>(r.samples.size());
      add_sound(right, 8 * kPeriod, noise, r.samples, r.marks);
      recordings.push_back(std::move(r));
    }
  }
  return write_database(kRate, 100, names, recordings);
}

inline DiphoneDatabase fixture_database() {
  DiphoneDatabase database;
  std::string error;
  database.load(fixture_database_bytes(), error);
  return database;
}

// The pitch of `samples` around `centre` by autocorrelation, 0 when the
// sound there is not periodic.
inline double measured_pitch(const std::vector<short>& s, size_t centre) {
  const int width = 320;
  if (centre < static_cast<size_t>(width) || centre + 2 * width > s.size()) return 0;
  const size_t from = centre - width / 2;
  std::vector<double> c(kRate / 60 + 2, 0.0);
  for (int lag = kRate / 400; lag <= kRate / 60 + 1; ++lag) {
    double xy = 0, xx = 0, yy = 0;
    for (int n = 0; n < width; ++n) {
      const double a = s[from + n], b = s[from + n + lag];
      xy += a * b;
      xx += a * a;
      yy += b * b;
    }
    c[lag] = xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
  }
  // The first peak nearly as strong as the strongest (a formant's echo is
  // weaker; a multiple of the period comes later).
  const double strongest = *std::max_element(c.begin(), c.end());
  if (strongest < 0.7) return 0;
  for (int lag = kRate / 400 + 1; lag <= kRate / 60; ++lag) {
    if (c[lag] >= 0.9 * strongest && c[lag] >= c[lag - 1] && c[lag] >= c[lag + 1]) {
      // Between samples: the peak of the parabola through the three.
      const double d = c[lag - 1] - 2 * c[lag] + c[lag + 1];
      const double shift = d == 0 ? 0 : 0.5 * (c[lag - 1] - c[lag + 1]) / d;
      return kRate / (lag + shift);
    }
  }
  return 0;
}

}  // namespace zorave::mbrola::testing
