// SPDX-License-Identifier: GPL-3.0-or-later
#include "voicekit/espeak_voice.h"

#include <espeak-ng/speak_lib.h>

#include <cstring>

namespace zorave::voicekit {
namespace {

// What one rendering fills in; it travels as the events' user data.
struct Collected {
  std::vector<short>* samples = nullptr;
  // Null when the caller wants sound only; collect_samples then skips the events.
  std::vector<PhonemeMark>* marks = nullptr;
};

// The list carries no length: the walk ends only at the terminator event, so `event` must point
// into a terminated list.
void collect_marks(const espeak_EVENT* event, std::vector<PhonemeMark>& marks) {
  for (; event->type != espeakEVENT_LIST_TERMINATED; ++event) {
    if (event->type != espeakEVENT_PHONEME) continue;
    const char* name = event->id.string;
    // The name sits in a fixed-size array and has no closing zero when it fills it, so the length
    // is bounded by the array's size.
    marks.push_back({std::string(name, strnlen(name, sizeof(event->id.string))), event->sample});
  }
}

// Each call of the synthesis callback hands over one piece of the sound
// and the events that lie in it.
int collect_samples(short* wave, int count, espeak_EVENT* events) {
  // Returning 0 lets the synthesis go on; any other value would stop it.
  if (events == nullptr) return 0;
  auto* collected = static_cast<Collected*>(events->user_data);
  if (collected == nullptr) return 0;
  // The library signals the end of synthesis with a null `wave`, so the samples are guarded apart
  // from the events.
  if (wave != nullptr && count > 0)
    collected->samples->insert(collected->samples->end(), wave, wave + count);
  if (collected->marks != nullptr) collect_marks(events, *collected->marks);
  return 0;
}

bool synthesize(const std::string& utf8_text, unsigned flags, Collected& collected) {
  // The size counts the closing zero. `collected` lives on the caller's stack, so every callback
  // must be over before this returns.
  const espeak_ERROR result = espeak_Synth(utf8_text.c_str(), utf8_text.size() + 1, 0,
                                           POS_CHARACTER, 0, flags, nullptr, &collected);
  return result == EE_OK && espeak_Synchronize() == EE_OK;
}

}  // namespace

EspeakVoice::EspeakVoice(const std::string& voice_name) {
  // Without DONT_EXIT the library ends the process when its data is missing.
  sample_rate_ = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr,
                                   espeakINITIALIZE_DONT_EXIT | espeakINITIALIZE_PHONEME_EVENTS);
  if (sample_rate_ <= 0) {
    error_ = "espeak-ng cannot start: its data files (espeak-ng-data) are missing";
    return;
  }
  // Set before the voice is chosen: with an unknown voice ready() is false, yet the destructor
  // must still shut the library down.
  initialised_ = true;
  espeak_SetSynthCallback(collect_samples);
  if (espeak_SetVoiceByName(voice_name.c_str()) != EE_OK) {
    error_ = "espeak-ng has no voice \"" + voice_name + "\" (install espeak-ng-data)";
  }
}

EspeakVoice::~EspeakVoice() {
  if (initialised_) espeak_Terminate();
}

bool EspeakVoice::render(const std::string& utf8_text, std::vector<short>& samples) {
  // A voice that is not ready leaves the caller's vectors untouched; otherwise old contents are
  // dropped, since the callback only appends.
  if (!ready()) return false;
  samples.clear();
  Collected collected{&samples, nullptr};
  return synthesize(utf8_text, espeakCHARS_UTF8, collected);
}

bool EspeakVoice::render_marked(const std::string& utf8_text, std::vector<short>& samples,
                                std::vector<PhonemeMark>& marks) {
  if (!ready()) return false;
  samples.clear();
  marks.clear();
  Collected collected{&samples, &marks};
  // espeakPHONEMES makes the library read "[[ ]]" as mnemonics; render() leaves it out.
  return synthesize(utf8_text, espeakCHARS_UTF8 | espeakPHONEMES, collected);
}

void EspeakVoice::set_rate(int words_per_minute) {
  // The final 0 makes the value absolute, not relative to the current one; it holds for later
  // renderings.
  if (ready()) espeak_SetParameter(espeakRATE, words_per_minute, 0);
}

void EspeakVoice::set_pitch(int pitch) {
  if (ready()) espeak_SetParameter(espeakPITCH, pitch, 0);
}

void EspeakVoice::set_pitch_range(int range) {
  if (ready()) espeak_SetParameter(espeakRANGE, range, 0);
}

}  // namespace zorave::voicekit
