// SPDX-License-Identifier: GPL-3.0-or-later
// The sound device as a program whose whole job is a sound sees it: every
// call goes on to the device, and what the device refused is kept, so the
// program can tell at its end whether it was heard.
#pragma once

#include <utility>

#include "platform/wave_out.h"

namespace zorave::app {

class SoundDeviceWatch : public platform::WaveOut {
 public:
  // The device the calls go on to; set before the first call.
  void attach(platform::WaveOut& device) { device_ = &device; }

  int open(const platform::WaveFormat& format) override;
  int write(const uint8_t* data, size_t length, uintptr_t tag) override;
  void reset() override { device_->reset(); }
  void close() override { device_->close(); }
  // The device's own report of why it cannot be opened goes to whoever
  // asked the watch: the sound log hears it as it would from the device.
  void on_first_failure(FailureReport report) override {
    device_->on_first_failure(std::move(report));
  }

  // The first code the device refused an open or a buffer with; a device
  // that was in use only until a later open succeeded counts as no
  // refusal. 0 when nothing was refused.
  int refusal() const { return refusal_ != 0 ? refusal_ : in_use_; }

 private:
  platform::WaveOut* device_ = nullptr;
  int refusal_ = 0;
  int in_use_ = 0;
};

}  // namespace zorave::app
