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
    "virtual",
    "recorded in virtual time (with --window=virtual)",
    DriverTime::kVirtual,
    false,
    always_available,
    make,
};

}  // namespace zorave::app
