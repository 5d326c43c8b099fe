// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/virtual/audio_recording.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <limits>

#include "riff/wave_format.h"

namespace zorave::platform {
namespace {

constexpr double kMicroseconds = 1e6;
constexpr uint64_t kMicrosecondsPerSecond = 1'000'000;
constexpr uint64_t kMicrosecondsPerMillisecond = 1'000;
constexpr size_t kChunk = kRecordingRate;  // one second of output at a time
// The most 16-bit samples a WAV file's sizes can tell.
constexpr uint64_t kLargestSamples = (std::numeric_limits<uint32_t>::max() - 36) / 2;
// How many samples before its start a sound may reach (the sample before
// its first frame, and one for the rounding of its place).
constexpr uint64_t kReach = 2;

// A sound placed on the output's time line.
struct Placed {
  const HeardSound* sound;
  uint64_t first_frame;  // whole frames of the stream within the sound
  uint64_t end_frame;
  double origin_frames;  // output time 0 in stream frames (negative: before)
  uint64_t first_out;    // output samples it touches
  uint64_t end_out;
};

bool place(const HeardSound& sound, Placed& placed) {
  const uint32_t block = sound.format.block_align();
  const uint32_t rate = sound.format.samples_per_second;
  if (block == 0 || rate == 0 || sound.size == 0) return false;
  placed.sound = &sound;
  placed.first_frame = (sound.stream_offset + block - 1) / block;
  placed.end_frame = (sound.stream_offset + sound.size) / block;
  if (placed.end_frame <= placed.first_frame) return false;
  // The stream's frame 0 sounds at start minus the time of the bytes before.
  const double origin_us = static_cast<double>(sound.start_us) -
                           static_cast<double>(sound.stream_offset) * kMicroseconds /
                               static_cast<double>(sound.format.bytes_per_second());
  placed.origin_frames = -origin_us * rate / kMicroseconds;
  const double per_out = static_cast<double>(kRecordingRate) / rate;
  const auto out_at = [&](uint64_t frame) {
    const double at = (static_cast<double>(frame) - placed.origin_frames) * per_out;
    return at <= 0 ? uint64_t{0} : static_cast<uint64_t>(std::ceil(at));
  };
  placed.first_out = out_at(placed.first_frame) > 0 ? out_at(placed.first_frame) - 1 : 0;
  placed.end_out = out_at(placed.end_frame) + 1;
  return true;
}

// The frame's samples, averaged over its channels, as 16-bit values.
double frame_value(const HeardSound& sound, uint64_t frame) {
  const uint32_t width = sound.format.bits_per_sample / 8u;
  const uint8_t* at = sound.bytes + (frame * sound.format.block_align() - sound.stream_offset);
  double sum = 0;
  for (uint16_t channel = 0; channel < sound.format.channels; ++channel, at += width) {
    sum += riff::sample_value(at, sound.format.bits_per_sample);
  }
  return sum / sound.format.channels;
}

// Adds the sound's part of output samples [first, first + count) to `mix`,
// interpolating between its frames.
void add_sound(const Placed& placed, uint64_t first, size_t count, double* mix) {
  const HeardSound& sound = *placed.sound;
  const double frames_per_out =
      static_cast<double>(sound.format.samples_per_second) / kRecordingRate;
  const uint64_t from = std::max(first, placed.first_out);
  const uint64_t to = std::min<uint64_t>(first + count, placed.end_out);
  for (uint64_t out = from; out < to; ++out) {
    const double x = static_cast<double>(out) * frames_per_out + placed.origin_frames;
    if (x < static_cast<double>(placed.first_frame)) continue;
    const auto frame = static_cast<uint64_t>(x);
    if (frame >= placed.end_frame) continue;
    const double v0 = frame_value(sound, frame);
    const double v1 = frame + 1 < placed.end_frame ? frame_value(sound, frame + 1) : v0;
    mix[out - first] += v0 + (v1 - v0) * (x - static_cast<double>(frame));
  }
}

std::vector<Placed> place_all(const std::vector<HeardSound>& sounds) {
  std::vector<Placed> placed;
  for (const HeardSound& sound : sounds) {
    Placed one{};
    if (place(sound, one)) placed.push_back(one);
  }
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.first_out < b.first_out; });
  return placed;
}

void mix_placed(const std::vector<Placed>& placed, size_t& first_live, uint64_t first, size_t count,
                int16_t* out) {
  std::vector<double> mix(count, 0.0);
  // Sounds are in order of their start; those over before this stretch are
  // passed for good once all before them are over too.
  while (first_live < placed.size() && placed[first_live].end_out <= first) ++first_live;
  for (size_t k = first_live; k < placed.size() && placed[k].first_out < first + count; ++k) {
    add_sound(placed[k], first, count, mix.data());
  }
  for (size_t k = 0; k < count; ++k) {
    const double v = std::clamp(std::round(mix[k]), -32768.0, 32767.0);
    out[k] = static_cast<int16_t>(v);
  }
}

void write_header(std::ofstream& file, uint64_t samples) {
  std::array<uint8_t, riff::kHeaderSize> header;
  riff::write_header(header, static_cast<uint32_t>(samples * 2),
                     {.samples_per_second = kRecordingRate, .bits_per_sample = 16, .channels = 1});
  file.write(reinterpret_cast<const char*>(header.data()),
             static_cast<std::streamsize>(header.size()));
}

}  // namespace

std::vector<HeardSound> heard_sounds(const VirtualWaveOut& device) {
  std::vector<HeardSound> sounds;
  for (const PlayedBuffer& buffer : device.played()) {
    if (buffer.heard == 0) continue;
    sounds.push_back(HeardSound{buffer.format, buffer.start_us, buffer.stream_offset,
                                buffer.bytes.data(), buffer.heard});
  }
  return sounds;
}

void mix_sounds(const std::vector<HeardSound>& sounds, uint64_t first_sample, size_t count,
                int16_t* out) {
  const std::vector<Placed> placed = place_all(sounds);
  size_t first_live = 0;
  mix_placed(placed, first_live, first_sample, count, out);
}

bool write_audio_recording(const std::string& path, const std::vector<HeardSound>& sounds,
                           uint64_t length_ms) {
  std::vector<HeardSound> in_order = sounds;
  std::stable_sort(in_order.begin(), in_order.end(), [](const HeardSound& a, const HeardSound& b) {
    return a.start_us < b.start_us;
  });
  AudioRecorder recorder(path);
  // A sound that starts at the end or after it is not heard in the run.
  for (const HeardSound& sound : in_order) {
    if (sound.start_us < length_ms * kMicrosecondsPerMillisecond) recorder.heard(sound);
  }
  return recorder.finish({}, length_ms);
}

AudioRecorder::AudioRecorder(const std::string& path)
    : file_(path, std::ios::binary | std::ios::trunc), chunk_(kChunk), chunk_bytes_(kChunk * 2) {
  // Sizes of an empty recording until the end is known.
  write_header(file_, 0);
}

void AudioRecorder::heard(const HeardSound& sound) {
  const uint64_t start_sample = sound.start_us * kRecordingRate / kMicrosecondsPerSecond;
  // A sound is heard from its start on: one that starts after the longest
  // recording a WAV file can hold is not in it.
  if (finished_ || start_sample >= kLargestSamples) return;
  add(sound);
  // No sound to come starts before this one, and none reaches further back
  // than a sample before its start: the samples before that are final.
  if (start_sample > kReach) write_until(start_sample - kReach);
}

bool AudioRecorder::finish(const std::vector<HeardSound>& still_playing, uint64_t length_ms) {
  if (finished_) return written_well_;
  finished_ = true;
  for (const HeardSound& sound : still_playing) add(sound);
  // The whole run; never fewer samples than were written, so that the
  // header always tells the file's true length.
  const uint64_t samples = std::max(
      std::min<uint64_t>(length_ms * kRecordingRate / 1000, kLargestSamples), written_samples_);
  write_until(samples);
  pending_.clear();
  file_.seekp(0);
  write_header(file_, samples);
  file_.close();
  written_well_ = !file_.fail();
  return written_well_;
}

size_t AudioRecorder::held_bytes() const {
  size_t held = 0;
  for (const Pending& pending : pending_) held += pending.bytes.size();
  return held;
}

void AudioRecorder::add(const HeardSound& sound) {
  Pending pending;
  pending.bytes.assign(sound.bytes, sound.bytes + sound.size);
  pending.sound = sound;
  pending.sound.bytes = pending.bytes.data();
  pending_.push_back(std::move(pending));
}

void AudioRecorder::write_until(uint64_t end_sample) {
  if (end_sample <= written_samples_) return;
  std::vector<HeardSound> sounds;
  for (const Pending& pending : pending_) sounds.push_back(pending.sound);
  const std::vector<Placed> placed = place_all(sounds);
  size_t first_live = 0;
  for (uint64_t first = written_samples_; first < end_sample && file_; first += kChunk) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(kChunk, end_sample - first));
    mix_placed(placed, first_live, first, count, chunk_.data());
    for (size_t k = 0; k < count; ++k)
      riff::write_u16(&chunk_bytes_[2 * k], static_cast<uint16_t>(chunk_[k]));
    file_.write(reinterpret_cast<const char*>(chunk_bytes_.data()),
                static_cast<std::streamsize>(count * 2));
  }
  written_samples_ = end_sample;
  // Sounds that reach no sample after those written are done with.
  std::erase_if(pending_, [&](const Pending& pending) {
    Placed one{};
    return !place(pending.sound, one) || one.end_out <= written_samples_;
  });
}

}  // namespace zorave::platform
