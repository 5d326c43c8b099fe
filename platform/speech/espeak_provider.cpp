#include "platform/speech/espeak_provider.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <optional>

namespace zorave::platform::speech {
namespace {

// The chunk of the synthesis running now; espeak-ng's callback has no
// context of its own beyond the event's user data.
struct Run {
  const SpeechProvider::Chunk* chunk = nullptr;
  bool stopped = false;
};

int on_samples(short* samples, int count, espeak_EVENT* events) {
  Run* run = events != nullptr ? static_cast<Run*>(events->user_data) : nullptr;
  if (run == nullptr || run->stopped) return 1;
  if (samples != nullptr && count > 0 &&
      !(*run->chunk)(std::span<const int16_t>(samples, static_cast<size_t>(count)))) {
    run->stopped = true;
    return 1;
  }
  return 0;
}

int rank(const std::string& language) {
  if (language == "pt-br" || language == "pt-BR") return 0;
  if (language.rfind("pt", 0) == 0) return 1;
  return 2;
}

// espeak-ng is one engine per process, and once ended it cannot be started
// again (its ending then waits for a thread that is gone): it is started
// once, by the first provider that needs it, and left to the end of the
// process. Every call into it holds the one lock.
struct Library {
  std::mutex mutex;
  std::optional<bool> started;
  int sample_rate = 22050;
};

Library& library() {
  static Library shared;
  return shared;
}

}  // namespace

EspeakProvider::EspeakProvider(std::string data_path)
    : data_path_(std::move(data_path)), mutex_(library().mutex) {}

bool EspeakProvider::ensure_started() {
  Library& shared = library();
  if (!shared.started) {
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0,
                                       data_path_.empty() ? nullptr : data_path_.c_str(),
                                       espeakINITIALIZE_DONT_EXIT);
    shared.started = rate > 0;
    if (rate > 0) {
      shared.sample_rate = rate;
      espeak_SetSynthCallback(on_samples);
    }
  }
  sample_rate_ = shared.sample_rate;
  return *shared.started;
}

std::vector<ProviderVoice> EspeakProvider::ordered(
    std::vector<std::pair<ProviderVoice, std::string>> voices) {
  std::stable_sort(voices.begin(), voices.end(),
                   [](const auto& a, const auto& b) { return rank(a.second) < rank(b.second); });
  std::vector<ProviderVoice> list;
  for (auto& [voice, language] : voices) list.push_back(std::move(voice));
  return list;
}

std::vector<ProviderVoice> EspeakProvider::voices() {
  std::lock_guard lock(mutex_);
  if (!ensure_started()) return {};
  std::vector<std::pair<ProviderVoice, std::string>> found;
  const espeak_VOICE** list = espeak_ListVoices(nullptr);
  for (size_t i = 0; list != nullptr && list[i] != nullptr; ++i) {
    const espeak_VOICE* v = list[i];
    // Languages are a list of a priority byte and a name, ended by a zero.
    const std::string language =
        v->languages != nullptr && v->languages[0] != 0 ? v->languages + 1 : "";
    found.push_back(
        {{v->name != nullptr ? v->name : "", v->identifier != nullptr ? v->identifier : ""},
         language});
  }
  return ordered(std::move(found));
}

int EspeakProvider::sample_rate() {
  std::lock_guard lock(mutex_);
  ensure_started();
  return sample_rate_;
}

bool EspeakProvider::synthesize(const Utterance& utterance, const Chunk& chunk) {
  std::lock_guard lock(mutex_);
  if (!ensure_started()) return false;
  if (!utterance.voice.empty() && espeak_SetVoiceByName(utterance.voice.c_str()) != EE_OK)
    return false;
  espeak_SetParameter(espeakRATE,
                      utterance.words_per_minute > 0
                          ? std::clamp(utterance.words_per_minute, 80, 450)
                          : normal_words_per_minute(),
                      0);
  if (utterance.pitch_hz > 0) {
    // espeak-ng's pitch is 0..100 with 50 its normal base of about 118 Hz
    // for a man's voice; one step is about 1.6 Hz.
    espeak_SetParameter(espeakPITCH, std::clamp((utterance.pitch_hz - 38) * 10 / 16, 0, 100), 0);
  } else {
    espeak_SetParameter(espeakPITCH, 50, 0);
  }
  Run run{&chunk};
  const espeak_ERROR error = espeak_Synth(utterance.text.c_str(), utterance.text.size() + 1, 0,
                                          POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &run);
  return error == EE_OK;
}

}  // namespace zorave::platform::speech
