// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl/sdl_wave_out.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/encoding.h"

namespace zorave::platform {
namespace {

// SDL reports failures as text; a device held by another program says so.
int open_error(std::string_view text) {
  // The match is on parts of phrases and minds upper and lower case; text that fits none of them
  // becomes kError.
  if (text.find("busy") != std::string_view::npos ||
      text.find("in use") != std::string_view::npos) {
    return wave_result::kAlreadyInUse;
  }
  if (text.find("No such") != std::string_view::npos ||
      text.find("No available") != std::string_view::npos) {
    return wave_result::kBadDevice;
  }
  if (text.find("Out of memory") != std::string_view::npos) return wave_result::kNoMemory;
  return wave_result::kError;
}

// SDL's text of the last failure; never empty, so that a failure is
// always told.
std::string reason_of_failure() {
  const std::string text = SDL_GetError();
  return text.empty() ? "unknown reason" : text;
}

}  // namespace

// Buffers go back first, then the helper thread is told to end. Joining it while holding
// control_mutex_ would deadlock, as the thread needs that lock to leave its wait. Only after the
// join are the device and the subsystem ended.
SdlWaveOut::~SdlWaveOut() {
  {
    std::lock_guard<std::mutex> lock(queue_mutex_);
    return_all();
  }
  {
    std::lock_guard<std::mutex> lock(control_mutex_);
    ending_ = true;
  }
  idle_changed_.notify_all();
  if (closer_.joinable()) closer_.join();
  std::lock_guard<std::mutex> lock(control_mutex_);
  close_sdl_device();
  if (subsystem_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Doubles up to the largest power of two not above the wanted size, then takes the next one if
// that is nearer. 11025 Hz wants 110 frames: 64 is 46 away and 128 only 18, so 128 is used; 8000
// Hz wants 80 and stays at 64. A tie keeps the smaller, and the result lies between 16 and 8192.
uint16_t SdlWaveOut::device_frames(uint32_t samples_per_second) {
  const uint32_t wanted = std::max<uint32_t>(samples_per_second / 100, 16);
  uint32_t frames = 16;
  while (frames * 2 <= wanted) frames *= 2;
  if (wanted - frames > frames * 2 - wanted) frames *= 2;
  return static_cast<uint16_t>(std::min<uint32_t>(frames, 8192));
}

int SdlWaveOut::open(const WaveFormat& format) {
  std::string failure;
  const int outcome = open_device(format, failure);
  // A refusal for a bad format or a device already open leaves `failure` empty and is not
  // reported. open_device() has released control_mutex_ by now, so the report runs without it.
  if (!failure.empty() && !failure_reported_) {
    failure_reported_ = true;
    std::fprintf(stderr, "%s: no sound device: %s\n", program_invocation_short_name,
                 failure.c_str());
    if (failure_report_) failure_report_(utf8_to_cp1252(failure));
  }
  return outcome;
}

int SdlWaveOut::open_device(const WaveFormat& format, std::string& failure) {
  std::lock_guard<std::mutex> lock(control_mutex_);
  if (open_) return wave_result::kAlreadyInUse;
  if (!is_playable(format)) return wave_result::kBadFormat;
  // A lingering device is reused only for an equal format; otherwise it is closed before the new
  // one is tried.
  if (sdl_device_ != 0 && !(sdl_format_ == format)) close_sdl_device();
  if (sdl_device_ == 0) {
    const int outcome = open_sdl_device(format, failure);
    if (outcome != wave_result::kOk) return outcome;
  }
  open_ = true;
  idle_since_.reset();
  if (!closer_.joinable()) closer_ = std::thread([this] { close_when_idle(); });
  return wave_result::kOk;
}

int SdlWaveOut::open_sdl_device(const WaveFormat& format, std::string& failure) {
  if (!subsystem_started_) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      failure = reason_of_failure();
      return wave_result::kNoDriver;
    }
    subsystem_started_ = true;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = static_cast<int>(format.samples_per_second);
  wanted.format = format.bits_per_sample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  wanted.channels = static_cast<Uint8>(format.channels);
  wanted.samples = device_frames(format.samples_per_second);
  wanted.callback = &SdlWaveOut::on_audio;
  wanted.userdata = this;
  {
    // Set before the device opens, since the callback pads with it. control_mutex_ is already held
    // here, so where both locks are held the order is control, then queue.
    std::lock_guard<std::mutex> lock(queue_mutex_);
    silence_ = format.silence();
  }
  SDL_AudioSpec obtained{};
  // No changes allowed: the callback always sees the sound's own format.
  sdl_device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (sdl_device_ == 0) {
    failure = reason_of_failure();
    return open_error(failure);
  }
  sdl_format_ = format;
  SDL_PauseAudioDevice(sdl_device_, 0);
  return wave_result::kOk;
}

void SdlWaveOut::close_sdl_device() {
  if (sdl_device_ == 0) return;
  // Closing waits for the audio thread, which must be able to take the
  // queue's lock meanwhile.
  SDL_CloseAudioDevice(sdl_device_);
  sdl_device_ = 0;
}

int SdlWaveOut::write(const uint8_t* data, size_t length, uintptr_t tag) {
  if (!open_) return wave_result::kInvalidHandle;
  std::lock_guard<std::mutex> lock(queue_mutex_);
  if (count_ == kQueueCapacity) return wave_result::kNoMemory;
  // The ring wraps: with head_ at 14 and three queued, the next goes to slot 1. Only the pointer
  // is kept, so the bytes must stay valid until their WaveDone is posted.
  queue_[(head_ + count_) % kQueueCapacity] = Queued{data, length, 0, tag};
  ++count_;
  return wave_result::kOk;
}

void SdlWaveOut::reset() {
  std::lock_guard<std::mutex> lock(queue_mutex_);
  return_all();
}

void SdlWaveOut::close() {
  {
    std::lock_guard<std::mutex> lock(queue_mutex_);
    return_all();
  }
  {
    std::lock_guard<std::mutex> lock(control_mutex_);
    if (!open_) return;
    open_ = false;
    idle_since_ = std::chrono::steady_clock::now();
  }
  idle_changed_.notify_all();
}

bool SdlWaveOut::holds_sdl_device() {
  std::lock_guard<std::mutex> lock(control_mutex_);
  return sdl_device_ != 0;
}

// Every wake-up checks the state afresh, so a spurious or late one does no harm. A reopening
// clears idle_since_ without waking the thread: with a 2000 ms linger, closed at 0, reopened at
// 500 and closed again at 800, the device goes at 2800.
void SdlWaveOut::close_when_idle() {
  std::unique_lock<std::mutex> lock(control_mutex_);
  while (!ending_) {
    if (sdl_device_ == 0 || open_ || !idle_since_) {
      idle_changed_.wait(lock);
      continue;
    }
    const auto deadline = *idle_since_ + linger_;
    if (std::chrono::steady_clock::now() >= deadline) {
      close_sdl_device();
      idle_since_.reset();
    } else {
      idle_changed_.wait_until(lock, deadline);
    }
  }
}

void SdlWaveOut::on_audio(void* self, uint8_t* stream, int length) {
  static_cast<SdlWaveOut*>(self)->fill(stream, static_cast<size_t>(std::max(length, 0)));
}

void SdlWaveOut::fill(uint8_t* out, size_t length) {
  std::lock_guard<std::mutex> lock(queue_mutex_);
  size_t filled = 0;
  while (filled < length && count_ > 0) {
    Queued& buffer = queue_[head_];
    const size_t take = std::min(length - filled, buffer.length - buffer.handed);
    std::memcpy(out + filled, buffer.data + buffer.handed, take);
    filled += take;
    buffer.handed += take;
    // A buffer of length 0 takes nothing but is returned here too, so the loop cannot hang on it.
    if (buffer.handed == buffer.length) pop_and_return();
  }
  // A frame left unfinished when the queue runs dry is dropped with the rest.
  std::memset(out + filled, silence_, length - filled);
  (filled > 0 ? sounding_callbacks_ : silent_callbacks_).fetch_add(1);
}

void SdlWaveOut::pop_and_return() {
  Message done;
  done.type = MessageType::WaveDone;
  done.param1 = queue_[head_].tag;
  head_ = (head_ + 1) % kQueueCapacity;
  --count_;
  // Posted with queue_mutex_ held, so post() must not call back into write() or reset().
  events_.post(done);
}

void SdlWaveOut::return_all() {
  while (count_ > 0) pop_and_return();
  head_ = 0;
}

}  // namespace zorave::platform
