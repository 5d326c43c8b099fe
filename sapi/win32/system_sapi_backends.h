// SPDX-License-Identifier: GPL-3.0-or-later
// The SAPI back-ends over the system's own speech objects: the SAPI 4
// engines and the SAPI 5 voices of the two speech libraries installed on
// the machine. When none is installed an open fails, and the back-end
// tells why: the call of the system that failed, in the system's words.
#pragma once

#include <functional>
#include <memory>

#include "audio/player_host.h"
#include "platform/platform.h"
#include "platform/win32/win32_components.h"
#include "sapi/zrsapi5.h"
#include "talk/speech_engine.h"

namespace zorave::sapi::win32 {

// The apartment of the main thread, where the objects are made; each
// back-end keeps it open for as long as it lives.
using Apartment = std::shared_ptr<const platform::Win32Components>;

std::unique_ptr<talk::SpeechEngine> make_system_sapi4(Apartment apartment,
                                                      platform::Platform& platform,
                                                      audio::PlayerHost& host,
                                                      std::function<bool()> key_stops_sound);
std::unique_ptr<talk::SpeechEngine> make_system_sapi5(Apartment apartment, Sapi5Classes classes,
                                                      platform::Platform& platform,
                                                      audio::PlayerHost& host);

}  // namespace zorave::sapi::win32
