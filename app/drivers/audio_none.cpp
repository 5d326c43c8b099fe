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
    "none", "no sound", DriverTime::kEither, true, always_available, make,
};

}  // namespace zorave::app
