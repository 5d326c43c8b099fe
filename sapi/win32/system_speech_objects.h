// SPDX-License-Identifier: GPL-3.0-or-later
// The system's speech objects as the back-ends make them: CoCreateInstance
// in the main thread's single-threaded apartment, the object handed over
// behind the back-ends' interface of the same identifier.
#pragma once

#include <memory>

#include "platform/win32/win32_components.h"
#include "sapi/speech_objects.h"
#include "sapi/win32/com_support.h"

namespace zorave::sapi::win32 {

// The objects of the apartment, which outlives them; a failure of creation
// is noted in `notes` with the class asked for.
SpeechObjects system_speech_objects(std::shared_ptr<const platform::Win32Components> apartment,
                                    Notes notes);

}  // namespace zorave::sapi::win32
