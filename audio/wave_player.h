// The wave player: every recorded or synthesized sound of the system goes
// through it to the wave-out device, streamed through four sound buffers.
// A key waiting in the key queue stops playback at once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/wave_out.h"

namespace zorave::audio {

inline constexpr size_t kWaveHeaderSize = 44;
inline constexpr size_t kSoundBufferSize = 65534;
inline constexpr int kSoundBufferCount = 4;

// Writes the 44-byte PCM header of an in-memory WAV at the start of `image`.
void build_wave_header(uint8_t* image, uint32_t sample_bytes, uint32_t samples_per_second,
                       uint16_t channels, uint16_t bits_per_sample);

class WavePlayer {
 public:
  WavePlayer(console::Console& console, platform::WaveOut& device);

  bool stop_on_key = true;
  bool quick_playback = false;
  bool period_cutting = false;

  // Starts playing an in-memory WAV; returns when its last piece is queued.
  void play_wave_image(const uint8_t* image);
  // Plays a WAV file to its end or until a key; 0, -1 for a file that cannot
  // be played, or the device's error code.
  int play_wave_file(const std::string& path);
  // Queues PCM samples (changed in place under period cutting); 0 or the
  // device's error code.
  int play_samples(uint8_t* data, size_t count, uint32_t samples_per_second, uint16_t channels,
                   uint16_t bits_per_sample);
  // Runs the message pump; true while buffers are with the device.
  bool wave_playing();
  void stop_wave();
};

}  // namespace zorave::audio
