// SPDX-License-Identifier: GPL-3.0-or-later
// The wave player: every recorded or synthesized sound of the system goes
// through it to the wave-out device, streamed through four sound buffers.
// A key waiting in the key queue stops playback at once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "audio/file_source.h"
#include "audio/player_host.h"
#include "audio/wave_file.h"
#include "platform/wave_out.h"
#include "riff/wave_format.h"

namespace zorave::audio {

inline constexpr size_t kWaveHeaderSize = riff::kHeaderSize;
inline constexpr size_t kSoundBufferSize = 65534;
inline constexpr int kSoundBufferCount = 4;

// Writes the 44-byte PCM header of an in-memory WAV at the start of `image`.
void build_wave_header(uint8_t* image, uint32_t sample_bytes, uint32_t samples_per_second,
                       uint16_t channels, uint16_t bits_per_sample);

// The switches one sound is played with. A sound given no switches of its
// own is played with the player's settings; a caller that plays one sound
// differently takes `WavePlayer::settings()` and changes only that sound's
// copy, so the settings never need restoring.
struct Playback {
  // A key waiting in the key queue stops the sound.
  bool stop_on_key = true;
  // Played at 1.5 times its sample rate.
  bool quick_playback = false;
  // Mono sound narrowed to 8 bits and every other pitch period dropped.
  bool period_cutting = false;

  bool operator==(const Playback&) const = default;
};

// One player for each host: it takes the host's wave-out done hook
// whenever it opens the device.
class WavePlayer {
 public:
  // Wave files are opened through `files`.
  WavePlayer(PlayerHost& host, platform::WaveOut& device, platform::FileSystem& files);
  ~WavePlayer();
  WavePlayer(const WavePlayer&) = delete;
  WavePlayer& operator=(const WavePlayer&) = delete;

  // The process-wide settings, which every sound without switches of its
  // own is played with.
  bool stop_on_key = true;
  bool quick_playback = false;
  bool period_cutting = false;
  Playback settings() const { return {stop_on_key, quick_playback, period_cutting}; }

  // Starts playing an in-memory WAV; returns when its last piece is queued.
  // Nothing past the end of `image` is read, whatever its header says.
  void play_wave_image(std::span<const uint8_t> image) { play_wave_image(image, settings()); }
  void play_wave_image(std::span<const uint8_t> image, Playback how);
  // Plays a WAV file to its end or until a key; 0, -1 for a file that cannot
  // be played, or the device's error code.
  int play_wave_file(const std::string& path) { return play_wave_file(path, settings()); }
  int play_wave_file(const std::string& path, Playback how);
  // Queues PCM samples; 0 or the device's error code. Period cutting works
  // on each piece's copy in its sound buffer: `data` is left as it was.
  int play_samples(uint8_t* data, size_t count, uint32_t samples_per_second, uint16_t channels,
                   uint16_t bits_per_sample) {
    return play_samples(data, count, samples_per_second, channels, bits_per_sample, settings());
  }
  int play_samples(uint8_t* data, size_t count, uint32_t samples_per_second, uint16_t channels,
                   uint16_t bits_per_sample, Playback how);
  // Runs the message pump; true while buffers are with the device. A key
  // stops them when the sound queued last stops on a key; with the device
  // closed, the setting decides.
  bool wave_playing();
  void stop_wave();

 private:
  static constexpr int kOpenAttempts = 100;
  static constexpr uint32_t kInUseRetryMs = 100;
  static constexpr uint32_t kFullWaitMs = 10;
  static constexpr int kQueueWaits = 40;
  static constexpr uint32_t kQueueWaitMs = 50;
  static constexpr size_t kShortestBuffer = 256;
  static constexpr size_t kLineCapacity = 128;  // the standard line input's

  bool key_waiting(bool stops_on_key) { return stops_on_key && host_.key_available(); }
  int play_pcm(const uint8_t* data, size_t count, uint32_t samples_per_second, uint16_t channels,
               uint16_t bits_per_sample, Playback how);
  int choose_format(const platform::WaveFormat& wanted);
  int open_device();
  // Queues one piece of at most a sound buffer, cut first when `cut` is set;
  // `source_bits` is the sample size of the piece as given.
  void queue_piece(const uint8_t* piece, size_t n, bool cut, uint16_t source_bits);
  bool take_buffer(int& index);
  void give_back_buffer(int index);
  void on_buffer_done(uintptr_t tag, uintptr_t error);
  int stream_file_data(const riff::WaveHeaders& headers, Playback how);
  void wait_until_played();
  uint8_t* sound_buffer(int index) { return sound_memory_.data() + (index - 1) * kSoundBufferSize; }

  PlayerHost& host_;
  platform::WaveOut& device_;
  // The four sound buffers, one after the other, and the read buffer.
  std::vector<uint8_t> sound_memory_;
  std::vector<uint8_t> read_buffer_;
  std::array<bool, kSoundBufferCount> with_device_{};
  FileSource file_;
  bool open_ = false;
  platform::WaveFormat format_;
  int in_flight_ = 0;
  int last_buffer_ = 0;  // 1..4 once a buffer was used
  // Whether a key stops the sound on the device: the switch of the sound
  // queued last.
  bool sound_stops_on_key_ = true;
};

}  // namespace zorave::audio
