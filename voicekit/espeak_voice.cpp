#include "voicekit/espeak_voice.h"

#include <espeak-ng/speak_lib.h>

namespace zorave::voicekit {
namespace {

// Each call of the synthesis callback hands over one piece of the sound;
// the samples vector to fill travels as the event's user data.
int collect_samples(short* wave, int count, espeak_EVENT* events) {
  if (wave == nullptr || count <= 0 || events == nullptr) return 0;
  auto* samples = static_cast<std::vector<short>*>(events->user_data);
  if (samples != nullptr) samples->insert(samples->end(), wave, wave + count);
  return 0;
}

}  // namespace

EspeakVoice::EspeakVoice(const std::string& voice_name) {
  // Without DONT_EXIT the library ends the process when its data is missing.
  sample_rate_ =
      espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
  if (sample_rate_ <= 0) {
    error_ = "espeak-ng cannot start: its data files (espeak-ng-data) are missing";
    return;
  }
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
  if (!ready()) return false;
  samples.clear();
  const espeak_ERROR result = espeak_Synth(utf8_text.c_str(), utf8_text.size() + 1, 0,
                                           POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &samples);
  return result == EE_OK && espeak_Synchronize() == EE_OK;
}

}  // namespace zorave::voicekit
