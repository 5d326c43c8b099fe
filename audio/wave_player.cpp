// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/wave_player.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

#include "audio/period_cutting.h"
#include "riff/wave_image.h"

namespace zorave::audio {
namespace {

namespace result = platform::wave_result;

// The text shown when the device cannot give a buffer back, or null.
const char* buffer_error_text(uintptr_t code) {
  switch (code) {
    case result::kInvalidHandle:
      return "Specified device handle is invalid.";
    case result::kNoDriver:
      return "No device driver is present.";
    case result::kNoMemory:
      return "Unable to allocate or lock memory.";
    case result::kStillPlaying:
      return "The data block pointed to by the pwh parameter is still in queue";
    default:
      return nullptr;
  }
}

uint32_t quickened(uint32_t samples_per_second) {
  const uint64_t faster = static_cast<uint64_t>(samples_per_second) * 3 / 2;
  return static_cast<uint32_t>(std::min<uint64_t>(faster, std::numeric_limits<uint32_t>::max()));
}

}  // namespace

WavePlayer::WavePlayer(PlayerHost& host, platform::WaveOut& device, platform::FileSystem& files)
    : host_(host),
      device_(device),
      sound_memory_(kSoundBufferSize * kSoundBufferCount),
      read_buffer_(kSoundBufferSize),
      file_(files) {}

WavePlayer::~WavePlayer() {
  // The device must not go on reading buffers that are about to be freed.
  if (open_) {
    device_.reset();
    device_.close();
  }
  host_.set_wave_out_done_hook(nullptr);
}

void WavePlayer::play_wave_image(std::span<const uint8_t> image, Playback how) {
  const std::optional<riff::ImageSamples> found = riff::find_image_samples(image);
  if (!found) return;
  play_pcm(found->samples.data(), found->samples.size(), found->format.samples_per_second,
           found->format.channels, found->format.bits_per_sample, how);
}

int WavePlayer::play_samples(uint8_t* data, size_t count, uint32_t samples_per_second,
                             uint16_t channels, uint16_t bits_per_sample, Playback how) {
  return play_pcm(data, count, samples_per_second, channels, bits_per_sample, how);
}

int WavePlayer::play_wave_file(const std::string& path, Playback how) {
  if (key_waiting(how.stop_on_key)) return 0;
  if (!file_.open(path)) return -1;
  riff::WaveHeaders headers;
  if (!riff::read_wave_headers(file_, read_buffer_, kWaveFileRules, headers)) {
    file_.close();
    return -1;
  }
  const int outcome = stream_file_data(headers, how);
  file_.close();
  wait_until_played();
  return outcome;
}

int WavePlayer::stream_file_data(const riff::WaveHeaders& headers, Playback how) {
  uint64_t remaining = headers.data_size;
  int outcome = 0;
  while (remaining > 0) {
    outcome = -1;
    const size_t piece = next_file_piece(remaining);
    remaining -= piece;
    const size_t got = file_.read(read_buffer_.data(), piece);
    if (got == 0) break;
    outcome = play_pcm(read_buffer_.data(), got, headers.format.samples_per_second,
                       headers.format.channels, headers.format.bits_per_sample, how);
    if (outcome != 0 || key_waiting(how.stop_on_key)) break;
  }
  return outcome;
}

int WavePlayer::play_pcm(const uint8_t* data, size_t count, uint32_t samples_per_second,
                         uint16_t channels, uint16_t bits_per_sample, Playback how) {
  if (how.quick_playback) samples_per_second = quickened(samples_per_second);
  const bool narrowed = how.period_cutting && channels == 1 && bits_per_sample == 16;
  const int opened = choose_format({.samples_per_second = samples_per_second,
                                    .bits_per_sample = narrowed ? uint16_t{8} : bits_per_sample,
                                    .channels = channels});
  if (opened != result::kOk) return opened;
  sound_stops_on_key_ = how.stop_on_key;
  const bool cut = how.period_cutting && channels == 1;
  while (count > 0) {
    while (in_flight_ == kSoundBufferCount) {
      if (key_waiting(how.stop_on_key)) {
        stop_wave();
        return 0;
      }
      host_.pumped_delay(kFullWaitMs);
    }
    if (key_waiting(how.stop_on_key)) {
      stop_wave();
      break;
    }
    const size_t piece = std::min(count, kSoundBufferSize);
    queue_piece(data, piece, cut, bits_per_sample);
    data += piece;
    count -= piece;
  }
  return 0;
}

int WavePlayer::choose_format(const platform::WaveFormat& wanted) {
  // A change of format lets the sound before it end; the device closes
  // when its last buffer comes back.
  if (!(wanted == format_)) wait_until_played();
  format_ = wanted;
  return open_device();
}

int WavePlayer::open_device() {
  if (open_) return result::kOk;
  host_.set_wave_out_done_hook(
      [this](uintptr_t tag, uintptr_t error) { on_buffer_done(tag, error); });
  int outcome = device_.open(format_);
  for (int attempt = 1; outcome == result::kAlreadyInUse && attempt < kOpenAttempts; ++attempt) {
    host_.pumped_delay(kInUseRetryMs);
    outcome = device_.open(format_);
  }
  open_ = outcome == result::kOk;
  return outcome;
}

void WavePlayer::queue_piece(const uint8_t* piece, size_t n, bool cut, uint16_t source_bits) {
  int index = 0;
  if (!take_buffer(index)) return;
  uint8_t* buffer = sound_buffer(index);
  std::memcpy(buffer, piece, n);
  if (cut) n = cut_periods(buffer, n, source_bits, format_.samples_per_second);
  const bool mono_8_bit = format_.channels == 1 && format_.bits_per_sample == 8;
  // A short piece is filled up with silence of its own format.
  if (n < kShortestBuffer) std::memset(buffer + n, format_.silence(), kShortestBuffer - n);
  // Ending each piece on the midpoint keeps the joins between pieces quiet.
  if (mono_8_bit && n > 0 && n != kSoundBufferSize) buffer[n - 1] = 128;
  const size_t length = std::max(n, kShortestBuffer);
  if (device_.write(buffer, length, static_cast<uintptr_t>(index)) != result::kOk) {
    give_back_buffer(index);
  }
}

bool WavePlayer::take_buffer(int& index) {
  for (int wait = 0; wait < kQueueWaits && in_flight_ == kSoundBufferCount; ++wait) {
    host_.message_pump();
    host_.pumped_delay(kQueueWaitMs);
  }
  if (in_flight_ == kSoundBufferCount) return false;  // the piece is dropped
  index = last_buffer_ % kSoundBufferCount + 1;
  // Buffers come back in the order they went out, so the next one in turn
  // is free whenever fewer than four are with the device.
  if (with_device_[index - 1]) return false;
  ++in_flight_;
  with_device_[index - 1] = true;
  last_buffer_ = index;
  return true;
}

void WavePlayer::give_back_buffer(int index) {
  with_device_[index - 1] = false;
  --in_flight_;
  last_buffer_ = (index + kSoundBufferCount - 2) % kSoundBufferCount + 1;
}

void WavePlayer::on_buffer_done(uintptr_t tag, uintptr_t error) {
  if (tag < 1 || tag > static_cast<uintptr_t>(kSoundBufferCount)) return;
  const int index = static_cast<int>(tag);
  if (!with_device_[index - 1]) return;  // not one of ours on the device
  if (error != result::kOk) {
    if (const char* text = buffer_error_text(error)) host_.write(text);
    std::string line;
    host_.plain_line_input(line, kLineCapacity);
  }
  with_device_[index - 1] = false;
  if (in_flight_ > 0) --in_flight_;
}

bool WavePlayer::wave_playing() {
  host_.message_pump();
  // Until a sound opens the device, the setting answers.
  const bool stops_on_key = open_ ? sound_stops_on_key_ : stop_on_key;
  if (key_waiting(stops_on_key) || in_flight_ == 0) stop_wave();
  return in_flight_ > 0;
}

void WavePlayer::stop_wave() {
  if (!open_) return;
  if (in_flight_ > 0) device_.reset();
  host_.message_pump();
  device_.close();
  open_ = false;
  host_.message_pump();
}

void WavePlayer::wait_until_played() {
  // Between checks the player waits for the next message; the console's
  // shortest pumped delay stands in for that wait.
  while (wave_playing()) host_.pumped_delay(1);
}

}  // namespace zorave::audio
