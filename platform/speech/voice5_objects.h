// SPDX-License-Identifier: GPL-3.0-or-later
// The SAPI 5 voice and file stream over a speech provider.
#pragma once

#include "platform/speech/voice5.h"
#include "platform/speech/voice_channel.h"

namespace zorave::platform::speech {

SpeechVoice* make_voice(const SpeechServices& services);
SpeechFileStream* make_file_stream(const SpeechServices& services);

// The provider's words per minute for a rate of -10 to 10: each step about
// 1.12 times faster (ten steps three times), 0 the voice's normal rate.
int words_per_minute_of_rate(int normal_words_per_minute, int rate);

// The text as the provider takes it: control characters become blanks.
std::string speakable(std::string_view text);

}  // namespace zorave::platform::speech
