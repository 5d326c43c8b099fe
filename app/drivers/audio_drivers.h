// SPDX-License-Identifier: GPL-3.0-or-later
// The audio drivers: each gives the platform's sound devices, made over
// the window's event queue.
#pragma once

#include <string_view>

#include "app/drivers/driver.h"
#include "platform/audio_driver.h"

namespace zorave::app {

// What makes the driver's devices; empty for the window's own (the virtual
// window brings its recording devices).
using MakeAudio = platform::MakeAudioDriver();
using AudioDriver = Driver<MakeAudio>;

inline constexpr std::string_view kAudioService = "audio";

// Every audio driver built for this platform, in the table file of the
// platform; the default is the first whose time agrees with the
// window's.
DriverTable<MakeAudio> audio_drivers();

}  // namespace zorave::app
