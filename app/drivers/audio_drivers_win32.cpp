// SPDX-License-Identifier: GPL-3.0-or-later
// The audio drivers on Windows: the sound device, the simulation's and
// none.
#include "app/drivers/audio_drivers.h"

namespace zorave::app {

// Each is defined in the file of its driver.
extern const AudioDriver kWaveOutAudio;
extern const AudioDriver kVirtualAudio;
extern const AudioDriver kNoAudio;

namespace {

constexpr const AudioDriver* kAudioDrivers[] = {
    &kWaveOutAudio,
    &kVirtualAudio,
    &kNoAudio,
};

}  // namespace

DriverTable<MakeAudio> audio_drivers() {
  return kAudioDrivers;
}

}  // namespace zorave::app
