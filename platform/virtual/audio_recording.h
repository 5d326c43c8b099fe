// Everything a virtual run made audible, mixed into one WAV file in virtual
// time: 16-bit mono at 22050 samples per second, silence where nothing
// sounded, as long as the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/virtual/virtual_wave_out.h"
#include "platform/wave_out.h"

namespace zorave::platform {

inline constexpr uint32_t kRecordingRate = 22050;

// One stretch of sound as a device played it. `stream_offset` is where its
// first byte lies in the device's stream, so that the frames of a buffer
// that does not begin on a frame are found.
struct HeardSound {
  WaveFormat format;
  uint64_t start_us = 0;
  uint64_t stream_offset = 0;
  const uint8_t* bytes = nullptr;
  size_t size = 0;
};

// What the device played, as far as it was heard.
std::vector<HeardSound> heard_sounds(const VirtualWaveOut& device);

// Mixes the sounds into 16-bit mono samples at kRecordingRate covering
// [first_sample, first_sample + count) of the run.
void mix_sounds(const std::vector<HeardSound>& sounds, uint64_t first_sample, size_t count,
                int16_t* out);

// Writes the mix of a run of `length_ms` to `path` (UTF-8); sounds that go
// on past the end are cut there. False when the file could not be written.
bool write_audio_recording(const std::string& path, const std::vector<HeardSound>& sounds,
                           uint64_t length_ms);

}  // namespace zorave::platform
