// SPDX-License-Identifier: GPL-3.0-or-later
// The audio "sdl": SDL's audio devices. A device that cannot be opened is
// told when a sound first needs it.
#include "app/drivers/audio_drivers.h"
#include "platform/sdl/sdl_platform.h"

namespace zorave::app {
namespace {

platform::MakeAudioDriver make() {
  return platform::SdlPlatform::make_sdl_audio;
}

}  // namespace

extern const AudioDriver kSdlAudio{
    .name = "sdl",
    .description = "the sound device",
    .time = DriverTime::kReal,
    .named_only = false,
    .available = always_available,
    .make = make,
};

}  // namespace zorave::app
