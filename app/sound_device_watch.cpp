// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sound_device_watch.h"

namespace zorave::app {

namespace result = platform::wave_result;

int SoundDeviceWatch::open(const platform::WaveFormat& format) {
  const int outcome = device_->open(format);
  // The wave player tries again while the device is in use.
  if (outcome == result::kAlreadyInUse) {
    in_use_ = outcome;
  } else {
    in_use_ = 0;
    if (outcome != result::kOk && refusal_ == 0) refusal_ = outcome;
  }
  return outcome;
}

int SoundDeviceWatch::write(const uint8_t* data, size_t length, uintptr_t tag) {
  const int outcome = device_->write(data, length, tag);
  if (outcome != result::kOk && refusal_ == 0) refusal_ = outcome;
  return outcome;
}

}  // namespace zorave::app
