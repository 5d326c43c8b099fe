// SPDX-License-Identifier: GPL-3.0-or-later
// Turns rendered speech into the sound of a recording: silence trimmed,
// resampled to the system's rate, level normalised, ends faded, and
// converted to unsigned 8-bit samples (128 is silence).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zorave::voicekit {

inline constexpr uint32_t kRecordingRate = 11025;
// Samples faded in and out at each end: about 5 ms.
inline constexpr size_t kFadeSamples = 55;

std::vector<float> to_float(const std::vector<short>& samples);

// The largest absolute sample value.
float peak_of(const std::vector<float>& samples);

// Removes what lies before the first and after the last sample louder than
// `fraction` of the peak, keeping `margin` samples of each side.
void trim_silence(std::vector<float>& samples, float fraction, size_t margin);

// Resamples with a steep low-pass filter; nothing on failure, with the
// resampler's reason in `error`.
std::optional<std::vector<float>> resample(const std::vector<float>& samples, double from_rate,
                                           double to_rate, std::string& error);

// Scales to a common loudness without letting the peak pass `peak_limit`.
void normalise(std::vector<float>& samples, float target_rms, float peak_limit);

// Raised-cosine fade over `length` samples at both ends.
void fade_ends(std::vector<float>& samples, size_t length);

std::vector<uint8_t> to_unsigned_8bit(const std::vector<float>& samples);

// A whole RIFF file: the 44-byte header, then the samples (mono, 8 bits).
std::vector<uint8_t> wave_file_image(const std::vector<uint8_t>& samples, uint32_t rate);

}  // namespace zorave::voicekit
