// SPDX-License-Identifier: GPL-3.0-or-later
// The audio "none": no sound at all; every sound runs its course at once.
#include "app/drivers/audio_drivers.h"
#include "platform/no_audio.h"

namespace zorave::app {
namespace {

platform::MakeAudioDriver make() {
  return [](platform::EventQueue& events) { return std::make_unique<platform::NoAudio>(events); };
}

}  // namespace

extern const AudioDriver kNoAudio{
    .name = "none",
    .description = "no sound",
    .time = DriverTime::kEither,
    .named_only = true,
    .available = always_available,
    .make = make,
};

}  // namespace zorave::app
