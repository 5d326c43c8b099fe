// SPDX-License-Identifier: GPL-3.0-or-later
// The audio drivers on Windows: the simulation's and none (the sound
// device is not among them yet).
#include "app/drivers/audio_drivers.h"

namespace zorave::app {

// Each is defined in the file of its driver.
extern const AudioDriver kVirtualAudio;
extern const AudioDriver kNoAudio;

namespace {

constexpr const AudioDriver* kAudioDrivers[] = {
    &kVirtualAudio,
    &kNoAudio,
};

}  // namespace

DriverTable<MakeAudio> audio_drivers() {
  return kAudioDrivers;
}

}  // namespace zorave::app
