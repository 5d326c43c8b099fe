// SPDX-License-Identifier: GPL-3.0-or-later
// The SAPI 4 engine objects over a speech provider.
#pragma once

#include "platform/speech/engine4.h"
#include "platform/speech/voice_channel.h"

namespace zorave::platform::speech {

TtsEnum* make_enumerator(const SpeechServices& services);
AudioFile* make_audio_file(const SpeechServices& services);
AudioMultiMediaDevice* make_multimedia_device();

}  // namespace zorave::platform::speech
