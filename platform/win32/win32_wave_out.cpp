// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/win32_wave_out.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/host.h"

namespace zorave::platform {
namespace {

WAVEFORMATEX wave_format_of(const WaveFormat& format) {
  WAVEFORMATEX wave{};
  wave.wFormatTag = WAVE_FORMAT_PCM;
  wave.nChannels = format.channels;
  wave.nSamplesPerSec = format.samples_per_second;
  wave.nAvgBytesPerSec = static_cast<DWORD>(format.bytes_per_second());
  wave.nBlockAlign = static_cast<WORD>(format.block_align());
  wave.wBitsPerSample = format.bits_per_sample;
  return wave;
}

// The system's text for a result code of the wave-out functions.
std::string error_text(MMRESULT outcome) {
  char text[MAXERRORLENGTH] = {};
  if (waveOutGetErrorTextA(outcome, text, sizeof text) != MMSYSERR_NOERROR || text[0] == '\0') {
    return "error " + std::to_string(outcome);
  }
  return text;
}

}  // namespace

// The device's result codes are the system's own numbers.
static_assert(wave_result::kAlreadyInUse == MMSYSERR_ALLOCATED);
static_assert(wave_result::kInvalidHandle == MMSYSERR_INVALHANDLE);
static_assert(wave_result::kNoDriver == MMSYSERR_NODRIVER);
static_assert(wave_result::kNoMemory == MMSYSERR_NOMEM);
static_assert(wave_result::kBadFormat == WAVERR_BADFORMAT);
static_assert(wave_result::kStillPlaying == WAVERR_STILLPLAYING);

Win32WaveOut::Win32WaveOut(EventQueue& events, Win32ConsoleHandle* console)
    : events_(events), console_(console) {
  if (console_ != nullptr) {
    console_->set_message_hook(MM_WOM_DONE, [this](HWND, WPARAM, LPARAM header) {
      buffer_done(header);
      return LRESULT{0};
    });
  }
}

Win32WaveOut::~Win32WaveOut() {
  close();
  if (console_ != nullptr) console_->set_message_hook(MM_WOM_DONE, {});
}

HWND Win32WaveOut::notification_window() {
  if (console_ != nullptr) {
    if (HWND window = console_->console_window(); window != nullptr) return window;
  }
  if (own_window_ == nullptr) {
    own_window_ = std::make_unique<Win32MessageWindow>(
        MM_WOM_DONE, [this](WPARAM, LPARAM header) { buffer_done(header); });
  }
  return own_window_->handle();
}

int Win32WaveOut::open(const WaveFormat& format) {
  if (device_ != nullptr) return wave_result::kAlreadyInUse;
  if (!is_playable(format)) return wave_result::kBadFormat;
  HWND window = notification_window();
  if (window == nullptr) {
    report_failure("no window takes its notifications");
    return wave_result::kError;
  }
  WAVEFORMATEX wave = wave_format_of(format);
  HWAVEOUT device = nullptr;
  const MMRESULT outcome =
      waveOutOpen(&device, WAVE_MAPPER, &wave, reinterpret_cast<DWORD_PTR>(window), 0,
                  CALLBACK_WINDOW | WAVE_ALLOWSYNC);
  if (outcome != MMSYSERR_NOERROR) {
    // A device held by another program is waited for by the caller.
    if (outcome != MMSYSERR_ALLOCATED) report_failure(error_text(outcome));
    return static_cast<int>(outcome);
  }
  device_ = device;
  notified_ = window;
  frame_size_ = format.block_align();
  open_frame_length_ = 0;
  return wave_result::kOk;
}

void Win32WaveOut::report_failure(const std::string& reason) {
  if (failure_reported_) return;
  failure_reported_ = true;
  std::fprintf(stderr, "%s: no sound device: %s\n", host_program_name().c_str(), reason.c_str());
  if (failure_report_) failure_report_(reason);
}

int Win32WaveOut::write(const uint8_t* data, size_t length, uintptr_t tag) {
  if (device_ == nullptr) return wave_result::kInvalidHandle;
  auto free_slot =
      std::find_if(slots_.begin(), slots_.end(), [](const Slot& slot) { return !slot.queued(); });
  if (free_slot == slots_.end()) return wave_result::kNoMemory;
  Slot& slot = *free_slot;
  slot = Slot{};
  slot.tag = tag;
  slot.order = next_order_++;
  // A device that ran dry has dropped the frame left open.
  if (!any_queued()) open_frame_length_ = 0;
  size_t taken = 0;
  if (open_frame_length_ > 0) {
    const size_t missing = frame_size_ - open_frame_length_;
    taken = std::min(missing, length);
    std::copy(data, data + taken, open_frame_.begin() + open_frame_length_);
    open_frame_length_ += taken;
    if (open_frame_length_ == frame_size_) {
      slot.joint_bytes = open_frame_;
      open_frame_length_ = 0;
      const int outcome = queue_header(slot.joint, slot.joint_bytes.data(), frame_size_);
      if (outcome != wave_result::kOk) return outcome;
      slot.joint_queued = true;
    }
  }
  const size_t whole = (length - taken) / frame_size_ * frame_size_;
  if (whole > 0) {
    const int outcome = queue_header(slot.frames, data + taken, whole);
    if (outcome != wave_result::kOk) {
      // The joint frame is played, but the buffer was refused.
      slot.comes_back = false;
      return outcome;
    }
    slot.frames_queued = true;
  }
  const size_t rest = length - taken - whole;
  std::copy(data + taken + whole, data + length, open_frame_.begin() + open_frame_length_);
  open_frame_length_ += rest;
  // All of it is kept for the next buffer: the system has nothing to give back.
  if (!slot.queued()) post_back(slot);
  return wave_result::kOk;
}

int Win32WaveOut::queue_header(WAVEHDR& header, const uint8_t* data, size_t length) {
  header = WAVEHDR{};
  // The device only reads the buffer.
  header.lpData = reinterpret_cast<LPSTR>(const_cast<uint8_t*>(data));
  header.dwBufferLength = static_cast<DWORD>(length);
  MMRESULT outcome = waveOutPrepareHeader(device_, &header, sizeof header);
  if (outcome != MMSYSERR_NOERROR) return static_cast<int>(outcome);
  outcome = waveOutWrite(device_, &header, sizeof header);
  if (outcome != MMSYSERR_NOERROR) {
    waveOutUnprepareHeader(device_, &header, sizeof header);
    return static_cast<int>(outcome);
  }
  return wave_result::kOk;
}

void Win32WaveOut::buffer_done(LPARAM header) {
  auto* done = reinterpret_cast<WAVEHDR*>(header);
  for (Slot& slot : slots_) {
    // A notification of a header given back already (at a close) is
    // stale; so is one whose header has been queued anew since.
    if (&slot.joint == done && slot.joint_queued && (slot.joint.dwFlags & WHDR_DONE) != 0) {
      header_back(slot, slot.joint);
      return;
    }
    if (&slot.frames == done && slot.frames_queued && (slot.frames.dwFlags & WHDR_DONE) != 0) {
      header_back(slot, slot.frames);
      return;
    }
  }
}

void Win32WaveOut::header_back(Slot& slot, WAVEHDR& header) {
  const MMRESULT outcome = waveOutUnprepareHeader(device_, &header, sizeof header);
  if (slot.outcome == 0) slot.outcome = outcome;
  (&header == &slot.joint ? slot.joint_queued : slot.frames_queued) = false;
  if (!slot.queued()) post_back(slot);
}

void Win32WaveOut::post_back(Slot& slot) {
  if (!slot.comes_back) return;
  Message message;
  message.type = MessageType::WaveDone;
  message.param1 = slot.tag;
  message.param2 = slot.outcome;
  events_.post(message);
}

bool Win32WaveOut::any_queued() const {
  return std::any_of(slots_.begin(), slots_.end(), [](const Slot& slot) { return slot.queued(); });
}

void Win32WaveOut::reset() {
  if (device_ == nullptr) return;
  open_frame_length_ = 0;
  // The buffers come back through their notifications.
  if (any_queued()) waveOutReset(device_);
}

void Win32WaveOut::close() {
  if (device_ == nullptr) return;
  if (any_queued()) {
    waveOutReset(device_);
    std::vector<Slot*> queued;
    for (Slot& slot : slots_) {
      if (slot.queued()) queued.push_back(&slot);
    }
    std::sort(queued.begin(), queued.end(),
              [](const Slot* a, const Slot* b) { return a->order < b->order; });
    for (Slot* slot : queued) {
      if (slot->joint_queued) header_back(*slot, slot->joint);
      if (slot->frames_queued) header_back(*slot, slot->frames);
    }
  }
  waveOutClose(device_);
  device_ = nullptr;
  discard_notifications();
}

void Win32WaveOut::discard_notifications() {
  MSG message;
  while (PeekMessageA(&message, notified_, MM_WOM_DONE, MM_WOM_DONE, PM_REMOVE)) {
  }
}

}  // namespace zorave::platform
