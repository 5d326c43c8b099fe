// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/virtual/fault_injecting_wave_out.h"

#include <cerrno>
#include <cstdio>

#include "platform/encoding.h"
#include "platform/host.h"

namespace zorave::platform {

// An injected fault returns an error without reaching the wrapped device.
int FaultInjectingWaveOut::open(const WaveFormat& format) {
  if (!faults_.fails(Operation::kDeviceOpen, "wave out")) return device_.open(format);
  const std::string reason = faults_.reason();
  // Checked before tell(), which sets told_ and would suppress this message.
  if (!told_) {
    std::fprintf(stderr, "%s: no sound device: %s\n", host_program_name().c_str(),
                 cp1252_to_utf8(reason).c_str());
  }
  tell(reason);
  return wave_result::kError;
}

void FaultInjectingWaveOut::on_first_failure(FailureReport report) {
  report_ = std::move(report);
  if (report_ == nullptr) return device_.on_first_failure(nullptr);
  // The device's own failures also pass through tell(), so they and injected ones share one told_
  // flag.
  device_.on_first_failure([this](std::string_view reason) { tell(reason); });
}

void FaultInjectingWaveOut::tell(std::string_view reason) {
  if (told_) return;
  // Set even when no report is installed: one installed after a failure isn't called for later
  // ones.
  told_ = true;
  if (report_) report_(reason);
}

}  // namespace zorave::platform
