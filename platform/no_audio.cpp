// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/no_audio.h"

namespace zorave::platform {

// Tracks whether the silent device is open, refusing a second `open`, and answers each accepted
// `write` by queueing `WaveDone` with the caller's tag, its data unread.
int NoWaveOut::open(const WaveFormat& format) {
  if (open_) return wave_result::kAlreadyInUse;
  if (!is_playable(format)) return wave_result::kBadFormat;
  open_ = true;
  return wave_result::kOk;
}

int NoWaveOut::write(const uint8_t*, size_t, uintptr_t tag) {
  if (!open_) return wave_result::kInvalidHandle;
  Message done;
  done.type = MessageType::WaveDone;
  done.param1 = tag;
  events_.post(done);
  return wave_result::kOk;
}

}  // namespace zorave::platform
