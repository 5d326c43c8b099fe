// SPDX-License-Identifier: GPL-3.0-or-later
// The audio "virtual": the virtual window's own devices, which play in
// virtual time and record what was heard.
#include "app/drivers/audio_drivers.h"

namespace zorave::app {
namespace {

platform::MakeAudioDriver make() {
  return {};
}

}  // namespace

extern const AudioDriver kVirtualAudio{
    .name = "virtual",
    .description = "recorded in virtual time (with --window=virtual)",
    .time = DriverTime::kVirtual,
    .named_only = false,
    .available = always_available,
    .make = make,
};

}  // namespace zorave::app
