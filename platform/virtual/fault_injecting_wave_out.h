// SPDX-License-Identifier: GPL-3.0-or-later
// A wave-out device that passes everything to another one and counts each
// open with an OperationFaults; the open it names fails with the device's
// general error, and the reason is told as a sound device tells its first
// failure: once, on standard error and to the failure report.
#pragma once

#include <string_view>

#include "platform/virtual/operation_faults.h"
#include "platform/wave_out.h"

namespace zorave::platform {

class FaultInjectingWaveOut : public WaveOut {
 public:
  FaultInjectingWaveOut(WaveOut& device, OperationFaults& faults)
      : device_(device), faults_(faults) {}

  int open(const WaveFormat& format) override;
  int write(const uint8_t* data, size_t length, uintptr_t tag) override {
    return device_.write(data, length, tag);
  }
  void reset() override { device_.reset(); }
  void close() override { device_.close(); }
  void on_first_failure(FailureReport report) override;

 private:
  // Tells the first failure, the device's own or an injected one.
  void tell(std::string_view reason);

  WaveOut& device_;
  OperationFaults& faults_;
  FailureReport report_;
  bool told_ = false;
};

}  // namespace zorave::platform
